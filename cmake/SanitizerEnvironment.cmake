# The environment that ctest gives every process of a sanitizer build's test
# run: test programs, scripts, and the programs they start in turn. Included
# from the build tree's CTestTestfile.cmake (TEST_INCLUDE_FILES), after the
# build has set KESTROVA_SANITIZER_REPORTS and KESTROVA_LSAN_SUPPRESSIONS.
#
# - The leak checker reads the one suppression file: allocations system
#   libraries keep until exit are no leak of ours.
# - Every sanitizer report goes to a file of its own in the reports folder
#   (log_path: report.<pid>), whichever process made it. A child that a test
#   started and whose end no test judges (the service stopped at a test's
#   end, say) cannot pass its report by unseen: the check after the run
#   (scripts/sanitizer_reports.py, run by scripts/test) fails on any report.
#
# Options the caller set come after these and win.
file(MAKE_DIRECTORY "${KESTROVA_SANITIZER_REPORTS}")

function(kestrova_prepend_sanitizer_option variable option)
  if(DEFINED ENV{${variable}} AND NOT "$ENV{${variable}}" STREQUAL "")
    set(ENV{${variable}} "${option}:$ENV{${variable}}")
  else()
    set(ENV{${variable}} "${option}")
  endif()
endfunction()

kestrova_prepend_sanitizer_option(LSAN_OPTIONS "suppressions=${KESTROVA_LSAN_SUPPRESSIONS}")
kestrova_prepend_sanitizer_option(ASAN_OPTIONS "log_path=${KESTROVA_SANITIZER_REPORTS}/report")
kestrova_prepend_sanitizer_option(UBSAN_OPTIONS "log_path=${KESTROVA_SANITIZER_REPORTS}/report")
