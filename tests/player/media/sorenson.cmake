# The engine's Sorenson Spark video decoder, checked against libavcodec.

kelvane_add_test(SorensonDecoderTest
  SOURCES SorensonDecoderTest.cpp
  LIBS kelvane_player)

kelvane_add_fuzzer(SorensonDecoderFuzzer SOURCES fuzz/SorensonDecoderFuzzer.cpp LIBS kelvane_player)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(SorensonBenchmark SorensonBenchmark.cpp)
    target_include_directories(SorensonBenchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(SorensonBenchmark PRIVATE kelvane_player benchmark::benchmark)
  endif()
endif()
