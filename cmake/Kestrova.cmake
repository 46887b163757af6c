# Shared build rules: warnings, sanitizers, and the one-library-per-folder pattern.

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Our code builds without warnings, and stays so. The sanitizers change what
# the optimiser sees and bring warnings of their own that point at no fault,
# so a sanitizer build only reports them.
if(KESTROVA_WERROR AND NOT KESTROVA_SANITIZE AND NOT KESTROVA_TSAN)
  add_compile_options(-Werror)
endif()

# Test code is built for a quick compile that still steps well in a debugger:
# -Og costs a test object about half to four fifths of the -O2 compile time.
# The libraries the tests drive keep the build's own optimisation.
# -Og warns of values it only thinks may be unset; those stay warnings.
set(KESTROVA_TEST_COMPILE_OPTIONS -Og -g -Wno-error=maybe-uninitialized)

if(KESTROVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Every process ctest starts (test programs, scripts, and the programs they
  # start in turn) reads the one leak suppression file and writes its
  # sanitizer reports into <build>/sanitizer-reports, which the run checks
  # at its end (cmake/SanitizerEnvironment.cmake).
  file(WRITE ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake
       "set(KESTROVA_SANITIZER_REPORTS \"${PROJECT_BINARY_DIR}/sanitizer-reports\")\n"
       "set(KESTROVA_LSAN_SUPPRESSIONS \"${PROJECT_SOURCE_DIR}/testsupport/lsan-suppressions.txt\")\n"
       "include(\"${PROJECT_SOURCE_DIR}/cmake/SanitizerEnvironment.cmake\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/sanitizer-environment.cmake)
  # GCC's UndefinedBehaviorSanitizer runtime reads no log_path beside
  # AddressSanitizer: every target made from here on links the start-up
  # code that points its reports there too.
  add_library(kestrova_sanitizer_report_path OBJECT ${PROJECT_SOURCE_DIR}/testsupport/SanitizerReportPath.cpp)
  link_libraries(kestrova_sanitizer_report_path)
endif()
if(KESTROVA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# kestrova_library(<name> [PUBLIC_DEPS <libs>...] [DEPS <libs>...])
# Builds every .cpp directly in the calling folder into a static library named
# <name>; the project root is the include root ("foundation/LFoo.h"). DEPS are
# what the library's sources use (PRIVATE); PUBLIC_DEPS what its headers use,
# so that every user of those headers gets them too. The layering check
# (scripts/check_layering.py, the test "layering") holds both lists against
# the includes.
function(kestrova_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  # Tests and fuzz targets of the library may use what the library uses.
  set_property(TARGET ${name} PROPERTY KESTROVA_ALL_DEPS ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KESTROVA_LIBRARIES "${name}|${folder}")
endfunction()

# kestrova_executable_checked(<name>)
# The executable's own sources (the files in the calling folder outside its
# libraries' sub-folders) are held by the layering check like a library's,
# with the libraries it links as their dependencies.
function(kestrova_executable_checked name)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KESTROVA_LIBRARIES "${name}|${folder}")
endfunction()

# kestrova_link_more(<name> PUBLIC|PRIVATE <libs>...)
# A dependency added after the library (one defined later in the tree).
function(kestrova_link_more name)
  target_link_libraries(${name} ${ARGN})
  list(REMOVE_AT ARGN 0)
  set_property(TARGET ${name} APPEND PROPERTY KESTROVA_ALL_DEPS ${ARGN})
endfunction()

# Writes <build>/layering/libraries.txt for the layering check: per library
# (and the executable) its folder and its public and private dependencies as
# CMake knows them.
function(kestrova_write_layering_table)
  get_property(entries GLOBAL PROPERTY KESTROVA_LIBRARIES)
  set(table "")
  foreach(entry ${entries})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    get_target_property(all ${name} LINK_LIBRARIES)
    get_target_property(interface ${name} INTERFACE_LINK_LIBRARIES)
    if(NOT all)
      set(all "")
    endif()
    if(NOT interface)
      set(interface "")
    endif()
    set(public "")
    set(private "")
    foreach(dep ${all})
      if(dep IN_LIST interface)
        list(APPEND public ${dep})
      else()
        list(APPEND private ${dep})
      endif()
    endforeach()
    string(APPEND table "${name}\t${folder}\t${public}\t${private}\n")
  endforeach()
  file(WRITE ${PROJECT_BINARY_DIR}/layering/libraries.txt "${table}")
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_FOUND)
    add_test(NAME layering COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_layering.py
                                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/layering/libraries.txt)
    add_test(NAME layering_rules COMMAND ${Python3_EXECUTABLE}
                                         ${PROJECT_SOURCE_DIR}/scripts/tests/check_layering_test.py)
    # Every C++ source as .clang-format writes it (scripts/format rewrites them).
    add_test(NAME formatting COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/format --check)
    add_test(NAME formatting_rules COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/format_test.py)
    # A test whose program is missing fails naming it; time limits stretch
    # with the time factor (cmake/TestTools.cmake).
    add_test(NAME test_tools_rules COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/test_tools_test.py)
    # A sanitizer report made in a child process that its test does not judge
    # fails the run (scripts/sanitizer_reports.py after ctest).
    add_test(NAME sanitizer_reports_rules
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/sanitizer_reports_test.py)
  else()
    message(WARNING "python3 not found: the layering check is not registered")
  endif()
endfunction()

# kestrova_tests(<library> [DEPS <libs>...])
# One GoogleTest executable per library from the folder's tests/*.cpp.
# Tests run with HOME, XDG_*, TZ and the locale pinned by the test main, which
# also sets KESTROVA_SOURCE_DIR and KESTROVA_BINARY_DIR.
function(kestrova_tests lib)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${lib}_tests ${sources})
  target_compile_options(${lib}_tests PRIVATE ${KESTROVA_TEST_COMPILE_OPTIONS})
  get_target_property(lib_deps ${lib} KESTROVA_ALL_DEPS)
  if(NOT lib_deps)
    set(lib_deps "")
  endif()
  target_link_libraries(${lib}_tests PRIVATE ${lib} ${lib_deps} ${ARG_DEPS} kestrova_testsupport GTest::gtest
                                             GTest::gmock)
  # Labelled by library, so that one library's tests can be run alone
  # (ctest -L), as the sanitizer run of scripts/test does.
  gtest_discover_tests(${lib}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KESTROVA_DISCOVERY_TIMEOUT}
                       PROPERTIES LABELS ${lib})
endfunction()

# kestrova_laptop_screen_tests(<test program> <gtest filter>): the tests the
# filter picks, run on a laptop's 1366 x 768 screen at 96 dots per inch and at
# 144 (a backing scale of 1.5), as <test program>.laptop1 and .laptop15.
function(kestrova_laptop_screen_tests target filter)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(scale 1 1.5)
    string(REPLACE "." "" suffix "laptop${scale}")
    add_test(NAME ${target}.${suffix} COMMAND ${target} --gtest_filter=${filter})
    set_tests_properties(${target}.${suffix} PROPERTIES ENVIRONMENT
                         "QT_SCALE_FACTOR=${scale};QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/gui/tests/laptop-screen.json")
  endforeach()
endfunction()

# kestrova_openbox_screens_tests(<test program> <name> <gtest filter>): the
# tests the filter picks, on X displays framed by openbox as a person's
# desktop: a laptop's 1366 x 768 screen at 96 dots per inch and a large
# 1920 x 1080 one at 144, as <test program>.xvfb_openbox_<name>_96dpi and
# _144dpi.
function(kestrova_openbox_screens_tests target name filter)
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(dpi 96 144)
    set(test ${target}.xvfb_openbox_${name}_${dpi}dpi)
    add_test(NAME ${test} COMMAND sh ${PROJECT_SOURCE_DIR}/gui/tests/run-under-xvfb.sh $<TARGET_FILE:${target}>
                                  --gtest_filter=${filter})
    if(dpi EQUAL 144)
      set(environment "KESTROVA_TEST_WINDOW_MANAGER=openbox;KESTROVA_TEST_SCREEN=1920x1080x24;KESTROVA_TEST_DPI=144")
    else()
      set(environment "KESTROVA_TEST_WINDOW_MANAGER=openbox;KESTROVA_TEST_SCREEN=1366x768x24")
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# kestrova_fuzz_target(<name> <source> DEPS <libs>...)
# With clang the target is a libFuzzer binary; with any compiler a replay
# build runs the seed corpus and a bounded batch of mutated inputs as a test.
function(kestrova_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name}_replay ${source} ${PROJECT_SOURCE_DIR}/testsupport/FuzzReplayMain.cpp)
  target_compile_options(${name}_replay PRIVATE ${KESTROVA_TEST_COMPILE_OPTIONS})
  # A fuzz target may use what the libraries it drives use.
  foreach(dep ${ARG_DEPS})
    get_target_property(dep_deps ${dep} KESTROVA_ALL_DEPS)
    if(dep_deps)
      list(APPEND ARG_DEPS ${dep_deps})
    endif()
  endforeach()
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
  target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(${name}_fuzzer ${source})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name}_fuzzer PRIVATE ${ARG_DEPS})
    target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()
