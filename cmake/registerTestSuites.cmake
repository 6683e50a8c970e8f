# Registers one ctest test per GoogleTest suite of a test executable; run after
# every build of it. A process costs far more to start under the sanitizers
# than most tests take to run, so a process per test would spend most of the
# run starting processes. Select single tests with --gtest_filter.
#
# Inputs: TEST_EXECUTABLE, CTEST_FILE, TEST_TIMEOUT (seconds a suite may take),
# NORANDOM_ARCH (when set, the tests run with address-space randomisation off,
# through setarch).
set(launcher "")
if(NORANDOM_ARCH)
  set(launcher setarch ${NORANDOM_ARCH} -R)
endif()
execute_process(COMMAND ${launcher} "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${listed}):\n${listing}")
endif()

set(command "")
foreach(word IN LISTS launcher ITEMS "${TEST_EXECUTABLE}")
  string(APPEND command "[==[${word}]==] ")
endforeach()

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line is flush left and ends with a dot (a parameterized suite's
  # carries a comment after it); test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] ${command}[==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES TIMEOUT ${TEST_TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
