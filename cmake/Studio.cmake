# studio_add_test(NAME LABEL unit|window|e2e SOURCES ... LIBS ...)
#   unit:   headless, runs everywhere, also in the sanitizer build
#   window: needs a display (./check gives it a private Xvfb)
#   e2e:    drives a built program in a real window
function(studio_add_test name)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${T_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()
