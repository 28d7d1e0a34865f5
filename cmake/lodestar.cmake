# lodestar_test(NAME SOURCES a_test.cpp ... LIBS lib ... [LABEL unit|stress|e2e])
# A GoogleTest binary whose tests ctest runs one by one, labelled for selection.
# The thread-safety build checks the libraries' lock annotations and runs
# nothing, so it leaves the test binaries out.
function(lodestar_test name)
  if(LODESTAR_THREAD_SAFETY)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "LODESTAR_BINARY_DIR=${PROJECT_BINARY_DIR}"
    DISCOVERY_TIMEOUT 120)
  set_property(GLOBAL APPEND PROPERTY LODESTAR_${T_LABEL}_TESTS ${name})
endfunction()

# lodestar_bench(NAME SOURCES a_bench.cpp ... LIBS lib ...)
function(lodestar_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# Gives every C++ target of the project the headers of cmake/precompiled.h,
# compiled once for the tests (lodestar_test_pch) and once for the rest
# (lodestar_pch).
function(lodestar_precompile)
  # Their flags are those every target has (see CMakeLists.txt), and the
  # tests' those of GoogleTest, or GCC refuses the compiled header.
  add_library(lodestar_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_precompile_headers(lodestar_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)
  add_library(lodestar_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_link_libraries(lodestar_test_pch PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(lodestar_test_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/precompiled.h)
  get_property(pending DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(links ${t} LINK_LIBRARIES)
      if(links MATCHES "GTest::")
        target_precompile_headers(${t} REUSE_FROM lodestar_test_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM lodestar_pch)
      endif()
    endforeach()
  endwhile()
endfunction()
