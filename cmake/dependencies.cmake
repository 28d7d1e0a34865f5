# Every dependency is a Debian package installed by scripts/bootstrap.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(Boost REQUIRED COMPONENTS stacktrace_backtrace)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
if(LODESTAR_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Readiness and reload told to systemd (src/server/notify.cpp); without
# libsystemd-dev the server builds and tells nothing.
add_library(systemd_notify INTERFACE)
pkg_check_modules(SYSTEMD QUIET IMPORTED_TARGET libsystemd)
if(SYSTEMD_FOUND)
  target_link_libraries(systemd_notify INTERFACE PkgConfig::SYSTEMD)
  target_compile_definitions(systemd_notify INTERFACE LODESTAR_HAVE_SYSTEMD=1)
endif()

# Standalone Asio is header-only; only comms, event and server include it.
add_library(asio INTERFACE)
target_compile_definitions(asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(asio INTERFACE Threads::Threads)
if(LODESTAR_SANITIZE STREQUAL "thread")
  # GCC warns that TSan does not model Asio's standalone fences; the fences
  # sit beside mutexes and atomics that TSan does see.
  target_compile_options(asio INTERFACE -Wno-tsan)
endif()

# Stack traces of caught faults: the backtrace backend gives file:line frames.
add_library(stacktrace INTERFACE)
target_compile_definitions(stacktrace INTERFACE BOOST_STACKTRACE_USE_BACKTRACE)
target_link_libraries(stacktrace INTERFACE Boost::stacktrace_backtrace ${CMAKE_DL_LIBS})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # libbacktrace's header ships with GCC, not clang: borrow GCC's include dir.
  execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
  target_compile_options(stacktrace INTERFACE -idirafter ${gcc_include})
endif()

# gperftools: tcmalloc plus the CPU profiler, in release builds only.
add_library(profiler INTERFACE)
if(LODESTAR_PROFILER)
  pkg_check_modules(GPERF REQUIRED IMPORTED_TARGET libprofiler libtcmalloc)
  target_link_libraries(profiler INTERFACE PkgConfig::GPERF)
  target_compile_definitions(profiler INTERFACE LODESTAR_HAVE_PROFILER=1)
endif()
