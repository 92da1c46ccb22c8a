# Reading files from disk without trusting them.
kelvane_add_test(local_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalFileTest.cpp LIBS kelvane_swf)
kelvane_add_fuzzer(LocalFileNameFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/LocalFileNameFuzzer.cpp LIBS kelvane_swf)
