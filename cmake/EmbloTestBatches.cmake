# One CTest entry per GoogleTest test, while each program starts once per batch of its
# tests instead of once per test: starting a test program (Qt's libraries and an
# application object) cost more than most of its tests.
#
# For a program PROG, CTest gets, once the program is built and listed:
#   PROG.batch.I    shard I of the program's tests in one process (a fixture set-up)
#   PROG.Suite.Test one per test, reporting from the batches' records; it runs the test
#                   on its own only when the batches did not finish it or it failed there
#   PROG.clean      removes the records afterwards (the fixture's clean-up)
# `ctest -R PROG.Suite.Test` still works: CTest adds the program's batches. The tests are
# listed when CTest starts, again only after the program was rebuilt.

set(EMBLO_TEST_BATCH_RUNNER ${CMAKE_CURRENT_LIST_DIR}/test_batch.sh)
set(EMBLO_TEST_BATCH_LISTER ${CMAKE_CURRENT_LIST_DIR}/EmbloTestList.cmake)

# emblo_batched_tests(target TESTS_PER_BATCH n [PROPERTIES prop value...])
function(emblo_batched_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TESTS_PER_BATCH" "PROPERTIES")
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests)
  set(list_file ${dir}/tests.cmake)
  set(include_file ${dir}/include.cmake)
  # Quoted once here, so the generated file gives them back exactly.
  set(properties "")
  foreach(item IN LISTS arg_PROPERTIES)
    string(APPEND properties " [==[${item}]==]")
  endforeach()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(list_file [==[${list_file}]==])
if(EXISTS \"\${program}\")
  if(NOT EXISTS \"\${list_file}\" OR \"\${program}\" IS_NEWER_THAN \"\${list_file}\")
    include([==[${EMBLO_TEST_BATCH_LISTER}]==])
    emblo_write_test_list(
      NAME [==[${target}]==] PROGRAM \"\${program}\" OUTPUT \"\${list_file}\"
      RUNNER [==[${EMBLO_TEST_BATCH_RUNNER}]==] RESULTS [==[${dir}/results]==]
      TESTS_PER_BATCH ${arg_TESTS_PER_BATCH} PROPERTIES ${properties})
  endif()
  include(\"\${list_file}\")
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
