# One static library per source folder: every .cpp in the folder belongs to it.
# Adding a file needs no edit here; CONFIGURE_DEPENDS re-globs at build time.
#   emblo_library(name folder PUBLIC what-its-headers-include... PRIVATE what-only-its-sources-include...)
# A folder links exactly the folders it includes (scripts/check_layers.py checks this).
# Every header is included by its path below src/, so that one folder is the include
# path of all of them.
function(emblo_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} ${ARGN})
endfunction()

# One test program per tests/ folder, run through CTest, headless, in batches of its tests
# (EmbloTestBatches.cmake) with one CTest entry per test.
function(emblo_test name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE emblo_test_main ${ARGN})
  emblo_use_pch(tests ${name})
  emblo_test_optimisation(${name})
  emblo_batched_tests(${name} TESTS_PER_BATCH 12 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
