# Run by CTest when it starts (see EmbloTestBatches.cmake): lists a test program's tests
# and writes the CTest entries of its batches and of each test.

# The full names ("Suite.Test") that `--gtest_list_tests` prints, in its order.
function(emblo_list_gtest_names program out_var)
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 60)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${program} failed (${status}):\n${output}${errors}")
  endif()
  set(names "")
  set(suite "")
  string(REPLACE ";" "\\;" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")
  foreach(line IN LISTS lines)
    # A typed or parameterised test is followed by "  # TypeParam = ..." or "  # GetParam() = ...".
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^  +([^ ]+)$")
      list(APPEND names "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ]+\\.)$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

function(emblo_write_test_list)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PROGRAM;OUTPUT;RUNNER;RESULTS;TESTS_PER_BATCH" "PROPERTIES")
  emblo_list_gtest_names("${arg_PROGRAM}" names)
  list(LENGTH names count)
  math(EXPR batches "(${count} + ${arg_TESTS_PER_BATCH} - 1) / ${arg_TESTS_PER_BATCH}")
  if(batches LESS 1)
    set(batches 1)
  endif()

  set(properties "")
  foreach(item IN LISTS arg_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  set(fixture "${arg_NAME}.batches")
  set(content "")
  math(EXPR last "${batches} - 1")
  foreach(index RANGE ${last})
    set(test "${arg_NAME}.batch.${index}")
    string(APPEND content
      "add_test([==[${test}]==] [==[${arg_RUNNER}]==] batch [==[${arg_PROGRAM}]==] [==[${arg_RESULTS}]==] ${index} ${batches})\n"
      "set_tests_properties([==[${test}]==] PROPERTIES${properties} FIXTURES_SETUP [==[${fixture}]==])\n")
  endforeach()
  foreach(name IN LISTS names)
    set(test "${arg_NAME}.${name}")
    set(extra "")
    # GoogleTest leaves these out of a run; CTest lists them as disabled.
    if(name MATCHES "(^|\\.|/)DISABLED_")
      set(extra " DISABLED TRUE")
    endif()
    string(APPEND content
      "add_test([==[${test}]==] [==[${arg_RUNNER}]==] result [==[${arg_PROGRAM}]==] [==[${arg_RESULTS}]==] [==[${name}]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES${properties} FIXTURES_REQUIRED [==[${fixture}]==]"
      " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${extra})\n")
  endforeach()
  set(test "${arg_NAME}.clean")
  string(APPEND content
    "add_test([==[${test}]==] [==[${arg_RUNNER}]==] clean [==[${arg_RESULTS}]==])\n"
    "set_tests_properties([==[${test}]==] PROPERTIES FIXTURES_CLEANUP [==[${fixture}]==])\n")
  file(WRITE "${arg_OUTPUT}" "${content}")
endfunction()
