# How every test of the build runs: through cmake/run_test.sh, which gives it
# the offscreen Qt platform unless the caller asks for an X server, the
# build's test settings file unless CORVANE_SETTINGS is set, and a home of its
# own (HOME and the XDG folders) under build/test-scratch/. The test helpers
# make it the launcher of each test executable (the target property
# CROSSCOMPILING_EMULATOR, which add_test() and gtest_discover_tests() put in
# front of the executable), so a test added with add_test(NAME ... COMMAND
# target) anywhere runs through it too. `cd build && ctest ...` then needs
# nothing from the shell it runs in.

# What a window test or journey returns when it cannot run here (an X server
# asked for, and none there).
set(CRV_TEST_SKIP_CODE 77)

set(CRV_TEST_LAUNCHER /bin/sh ${CMAKE_CURRENT_LIST_DIR}/run_test.sh ${CMAKE_BINARY_DIR}/test-scratch
                      ${CMAKE_BINARY_DIR}/test-home/settings.ini)

function(crv_run_tests_through_launcher target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${CRV_TEST_LAUNCHER}")
endfunction()

# The launcher does what it says, and no test executable of the build runs
# without it.
function(crv_add_test_environment_check)
  add_test(NAME test_environment
           COMMAND ${CMAKE_COMMAND} -DLAUNCHER=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_test.sh
                   -DBUILD=${CMAKE_BINARY_DIR} -DCTEST=${CMAKE_CTEST_COMMAND} -DSKIP_CODE=${CRV_TEST_SKIP_CODE}
                   -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_test_environment.cmake)
  set_tests_properties(test_environment PROPERTIES LABELS docs)
endfunction()
