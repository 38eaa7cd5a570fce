# cmake -DLAUNCHER=... -DBUILD=... -DCTEST=... -DSKIP_CODE=77 -P check_test_environment.cmake
# Checks cmake/run_test.sh from a shell that sets nothing, and that every
# test of the build whose command is one of the build's executables runs
# through it.
set(scratch "${BUILD}/test-scratch")
set(user_home "${BUILD}/test-scratch/check-user-home")
set(user_temp "${BUILD}/test-scratch/check-user-temp")
file(REMOVE_RECURSE "${user_home}" "${user_temp}")
file(MAKE_DIRECTORY "${user_home}" "${user_temp}")
set(fails "")

# Runs the launcher on a probe that prints what a test sees and does what a
# program does in the temporary folder: makes its per-user folder there and
# leaves it empty. `env` is the environment the caller gives (cmake -E env
# arguments).
function(probe out_var status_var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=QT_QPA_PLATFORM --unset=CORVANE_SETTINGS --unset=DISPLAY
            --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME "HOME=${user_home}"
            "TMPDIR=${user_temp}" ${ARGN}
            /bin/sh "${LAUNCHER}" "${scratch}" "${BUILD}/test-home/settings.ini"
            /bin/sh -c "printf '%s|%s|%s|%s|%s|%s|%s' \"$QT_QPA_PLATFORM\" \"$CORVANE_SETTINGS\" \"$HOME\" \"$XDG_CONFIG_HOME\" \"$XDG_DATA_HOME\" \"$XDG_CACHE_HOME\" \"$TMPDIR\"; mkdir -p \"$XDG_CONFIG_HOME\" && echo x > \"$XDG_CONFIG_HOME/QtProject.conf\" && mkdir -m 700 \"$TMPDIR/corvane-$(id -u)\""
    OUTPUT_VARIABLE out RESULT_VARIABLE status)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${status_var} "${status}" PARENT_SCOPE)
endfunction()

probe(first status)
string(REPLACE "|" ";" first "${first}")
list(LENGTH first n)
if(NOT status EQUAL 0 OR NOT n EQUAL 7)
  message(FATAL_ERROR "the launcher did not run its command (status ${status}): ${first}")
endif()
list(GET first 0 platform)
list(GET first 1 settings)
list(GET first 2 home)
list(GET first 3 config)
list(GET first 4 data)
list(GET first 5 cache)
list(GET first 6 temp)
if(NOT platform STREQUAL "offscreen")
  list(APPEND fails "QT_QPA_PLATFORM unset gives \"${platform}\", not offscreen")
endif()
if(NOT settings STREQUAL "${BUILD}/test-home/settings.ini")
  list(APPEND fails "CORVANE_SETTINGS unset gives \"${settings}\"")
endif()
if(NOT home MATCHES "^${scratch}/home\\.")
  list(APPEND fails "HOME is \"${home}\", not a folder of ${scratch}")
endif()
foreach(pair "config;${config};/.config" "data;${data};/.local/share" "cache;${cache};/.cache")
  list(GET pair 1 value)
  list(GET pair 2 tail)
  if(NOT value STREQUAL "${home}${tail}")
    list(APPEND fails "XDG ${pair} folder is \"${value}\", not in the test's HOME")
  endif()
endforeach()
if(EXISTS "${home}")
  list(APPEND fails "the test's HOME ${home} outlived the test")
endif()
file(GLOB_RECURSE written "${user_home}/*")
if(written)
  list(APPEND fails "written in the caller's HOME: ${written}")
endif()
# The test's TMPDIR: a folder of its own in the caller's, named after the
# test's executable, gone at the end with the empty per-user folder in it.
if(NOT temp MATCHES "^${user_temp}/crv-test-sh\\.")
  list(APPEND fails "TMPDIR is \"${temp}\", not a folder of the caller's TMPDIR ${user_temp}")
endif()
file(GLOB written LIST_DIRECTORIES true "${user_temp}/*")
if(written)
  list(APPEND fails "left in the caller's TMPDIR: ${written}")
endif()
probe(second status)
string(REPLACE "|" ";" second "${second}")
list(GET second 2 second_home)
if(second_home STREQUAL home)
  list(APPEND fails "two runs had one HOME")
endif()

# What the caller sets stays: CI's X server and its settings file.
probe(kept status QT_QPA_PLATFORM=xcb DISPLAY=:99 CORVANE_SETTINGS=/elsewhere/settings.ini)
if(NOT kept MATCHES "^xcb\\|/elsewhere/settings\\.ini\\|")
  list(APPEND fails "QT_QPA_PLATFORM=xcb or CORVANE_SETTINGS was not kept: ${kept}")
endif()
# What a test leaves in its TMPDIR beside the per-user folder stays there,
# named on the test's error output, for the leftovers' check to find; the
# test's own status is kept.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "HOME=${user_home}" "TMPDIR=${user_temp}"
          /bin/sh "${LAUNCHER}" "${scratch}" "${BUILD}/test-home/settings.ini"
          /bin/sh -c "mkdir -m 700 \"$TMPDIR/corvane-$(id -u)\" && echo x > \"$TMPDIR/left.txt\"; exit 3"
  ERROR_VARIABLE said RESULT_VARIABLE status)
file(GLOB left RELATIVE "${user_temp}" "${user_temp}/crv-test-sh.*/*")
if(NOT status EQUAL 3)
  list(APPEND fails "a test that left a file and ended with 3 ended with ${status}")
endif()
if(NOT left MATCHES "^crv-test-sh\\.[^/]+/left\\.txt$")
  list(APPEND fails "a file a test left in its TMPDIR was not kept alone: ${left}")
endif()
if(NOT said MATCHES "left in the test's temporary folder ${user_temp}/crv-test-sh\\.[^:]+:\n\\./left\\.txt")
  list(APPEND fails "a file a test left in its TMPDIR was not named: ${said}")
endif()
file(REMOVE_RECURSE "${user_temp}")
file(MAKE_DIRECTORY "${user_temp}")

# An X server asked for and none there: skipped.
probe(skipped status QT_QPA_PLATFORM=xcb)
if(NOT status EQUAL SKIP_CODE)
  list(APPEND fails "xcb without DISPLAY ended with ${status}, not the skip code ${SKIP_CODE}")
endif()

# Every test running one of the build's executables goes through the
# launcher; window tests and journeys report a skip as a skip.
execute_process(COMMAND ${CTEST} -N --show-only=json-v1 WORKING_DIRECTORY "${BUILD}" OUTPUT_VARIABLE json
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed in ${BUILD}")
endif()
string(JSON count LENGTH "${json}" tests)
math(EXPR last "${count} - 1")
set(checked 0)
foreach(i RANGE ${last})
  string(JSON test GET "${json}" tests ${i})
  string(JSON name GET "${test}" name)
  string(JSON command ERROR_VARIABLE no_command GET "${test}" command)
  if(no_command)
    continue()
  endif()
  string(JSON first_word GET "${command}" 0)
  string(JSON second_word ERROR_VARIABLE no_second GET "${command}" 1)
  if(first_word MATCHES "^${BUILD}/bin/")
    list(APPEND fails "${name} runs ${first_word} without the launcher")
  elseif(second_word STREQUAL LAUNCHER)
    math(EXPR checked "${checked} + 1")
  endif()
  string(JSON labels_json ERROR_VARIABLE no_labels GET "${test}" properties)
  string(JSON nprops LENGTH "${labels_json}")
  set(labels "")
  set(skip_code "")
  if(nprops GREATER 0)
    math(EXPR plast "${nprops} - 1")
    foreach(p RANGE ${plast})
      string(JSON pname GET "${labels_json}" ${p} name)
      if(pname STREQUAL "LABELS")
        string(JSON labels GET "${labels_json}" ${p} value)
      elseif(pname STREQUAL "SKIP_RETURN_CODE")
        string(JSON skip_code GET "${labels_json}" ${p} value)
      endif()
    endforeach()
  endif()
  if(labels MATCHES "\"(window|journey)\"" AND NOT skip_code STREQUAL SKIP_CODE)
    list(APPEND fails "${name} (a window test or journey) has no SKIP_RETURN_CODE ${SKIP_CODE}")
  endif()
endforeach()
if(checked EQUAL 0)
  list(APPEND fails "no test runs through the launcher")
endif()

file(REMOVE_RECURSE "${user_home}" "${user_temp}")
if(fails)
  list(JOIN fails "\n  " text)
  message(FATAL_ERROR "test environment:\n  ${text}")
endif()
message(STATUS "${checked} tests run through the launcher")
