# The programs that tests run beside the build (node, npm, Chromium, Xvfb,
# the window manager, ...), and the time limits ctest gives tests.
#
# A missing program leaves no test out: each test that needs it is still
# registered, as an entry that fails naming the program and its Debian
# package, so a run on a machine without it fails instead of passing with
# fewer tests. scripts/test installs them all (scripts/packages.txt). Only an
# explicit switch (-DKESTROVA_JOURNEY=OFF) leaves a test out of a run.

# How many times longer than a busy ordinary machine tests may take (a slower
# machine, a sanitizer build: scripts/test sets 3 for its sanitized run). The
# tests read KESTROVA_TEST_TIME_FACTOR from their environment for their own
# deadlines; ctest's time limits are fixed when the tests are registered, so
# they take it here, from the environment of the configure run (which then
# wins) or from the cache.
if(DEFINED ENV{KESTROVA_TEST_TIME_FACTOR} AND NOT "$ENV{KESTROVA_TEST_TIME_FACTOR}" STREQUAL "")
  set(KESTROVA_TEST_TIME_FACTOR "$ENV{KESTROVA_TEST_TIME_FACTOR}" CACHE STRING
      "How many times longer tests may take: ctest's time limits stretch with it" FORCE)
else()
  set(KESTROVA_TEST_TIME_FACTOR 1 CACHE STRING "How many times longer tests may take: ctest's time limits stretch with it")
endif()

# kestrova_stretched_seconds(<out> <seconds>): the seconds times the factor
# (at least 1, as the tests take it), rounded up to a whole second.
function(kestrova_stretched_seconds out seconds)
  if(NOT KESTROVA_TEST_TIME_FACTOR MATCHES "^([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "KESTROVA_TEST_TIME_FACTOR is not a number: '${KESTROVA_TEST_TIME_FACTOR}'")
  endif()
  set(whole ${CMAKE_MATCH_1})
  string(SUBSTRING "${CMAKE_MATCH_3}00" 0 2 hundredths)
  math(EXPR factor "${whole} * 100 + ${hundredths}")
  if(factor LESS 100)
    set(factor 100)
  endif()
  math(EXPR stretched "(${seconds} * ${factor} + 99) / 100")
  set(${out} ${stretched} PARENT_SCOPE)
endfunction()

# kestrova_test_timeout(<test> <seconds>): the test's ctest time limit, the
# seconds a busy ordinary machine needs stretched by the factor. It only
# catches a test that is stuck: every wait of a test ends as soon as its
# state holds.
function(kestrova_test_timeout test seconds)
  kestrova_stretched_seconds(limit ${seconds})
  set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
endfunction()

# A test program's list of tests is read when the test runs
# (gtest_discover_tests' DISCOVERY_TIMEOUT, 5 s unless told): a sanitized
# program on a loaded machine may take longer to start.
kestrova_stretched_seconds(KESTROVA_DISCOVERY_TIMEOUT 5)

# kestrova_test_tool(<variable> <program> <Debian package> [<folder>]):
# finds a program that tests run (only in the folder, when one is given), and
# remembers its package for the message of a test that cannot run without it.
function(kestrova_test_tool variable program package)
  # One found by an earlier configure run and removed since is looked for again.
  if(${variable} AND NOT EXISTS "${${variable}}")
    unset(${variable} CACHE)
  endif()
  if(ARGC GREATER 3)
    find_program(${variable} ${program} PATHS ${ARGV3} NO_DEFAULT_PATH)
    set(program ${ARGV3}/${program})
  else()
    # Only where PATH leads, as a shell finds it: a program taken out of PATH
    # is missing for the tests too.
    find_program(${variable} ${program} NO_CMAKE_SYSTEM_PATH)
  endif()
  set_property(GLOBAL PROPERTY ${variable}_TOOL "${program} (Debian package ${package})")
  if(NOT ${variable})
    message(WARNING "${program} was not found: the tests that run it fail (the Debian package ${package}; "
                    "scripts/test installs it)")
  endif()
endfunction()

kestrova_test_tool(KESTROVA_NODE node nodejs)
kestrova_test_tool(KESTROVA_NPM npm npm)
kestrova_test_tool(KESTROVA_CHROMIUM chromium chromium)
kestrova_test_tool(KESTROVA_XVFB Xvfb xvfb)
kestrova_test_tool(KESTROVA_OPENBOX openbox openbox)
kestrova_test_tool(KESTROVA_XDOTOOL xdotool xdotool)
kestrova_test_tool(KESTROVA_DBUS_DAEMON dbus-daemon dbus-daemon)
kestrova_test_tool(KESTROVA_GDBUS gdbus libglib2.0-bin)
# The system's own Python, for which the Debian packages of the screen
# reader's library (python3-pyatspi) are installed.
kestrova_test_tool(KESTROVA_SYSTEM_PYTHON python3 python3 /usr/bin)

# The variables every browser test gets: the playwright-core modules that
# the test net_browser_modules installs with npm, and the Chromium found here.
set(KESTROVA_BROWSER_ENVIRONMENT "KESTROVA_BROWSER_MODULES=${PROJECT_BINARY_DIR}/net/browser/node_modules"
                                 "KESTROVA_CHROMIUM=${KESTROVA_CHROMIUM}")

set(KESTROVA_MISSING_TOOLS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/MissingTools.cmake)

# kestrova_tool_test(<name> TOOLS <variable>... COMMAND <command>...
#                    [WORKING_DIRECTORY <folder>])
# add_test when every program of TOOLS (variables of kestrova_test_tool) was
# found; otherwise an entry of that name that fails naming the missing ones.
# Properties set on the test afterwards apply to either.
function(kestrova_tool_test name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY" "TOOLS;COMMAND" ${ARGN})
  set(missing "")
  foreach(variable ${ARG_TOOLS})
    if(NOT ${variable})
      get_property(tool GLOBAL PROPERTY ${variable}_TOOL)
      list(APPEND missing "${tool}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} "-DKESTROVA_MISSING_TOOLS=${names}" -P
                                  ${KESTROVA_MISSING_TOOLS_SCRIPT})
  elseif(ARG_WORKING_DIRECTORY)
    add_test(NAME ${name} COMMAND ${ARG_COMMAND} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  else()
    add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  endif()
endfunction()
