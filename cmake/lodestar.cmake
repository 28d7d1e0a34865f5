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
