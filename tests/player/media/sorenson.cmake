# The engine's Sorenson Spark video decoder, checked against libavcodec.

kelvane_add_test(SorensonDecoderTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SorensonDecoderTest.cpp
  LIBS kelvane_player)

kelvane_add_fuzzer(SorensonDecoderFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/SorensonDecoderFuzzer.cpp LIBS kelvane_player)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(SorensonBenchmark ${CMAKE_CURRENT_LIST_DIR}/SorensonBenchmark.cpp)
    target_include_directories(SorensonBenchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(SorensonBenchmark PRIVATE kelvane_player benchmark::benchmark)
  endif()
endif()
