# Tests of the ActionScript 1/2 machine.
kelvane_add_test(Avm1InterpreterTest
  SOURCES Avm1InterpreterTest.cpp Avm1ValueTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1EngineTest
  SOURCES Avm1EngineTest.cpp DrawingTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_fuzzer(Avm1ActionFuzzer
  SOURCES Avm1ActionFuzzer.cpp
  LIBS kelvane_player)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(Avm1Benchmark Avm1Benchmark.cpp)
    target_include_directories(Avm1Benchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Avm1Benchmark PRIVATE kelvane_player kelvane_swfwriter benchmark::benchmark)
  endif()
endif()

kelvane_add_test(Avm1LanguageTest
  SOURCES Avm1LanguageTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1ExternalInterfaceTest
  SOURCES Avm1ExternalInterfaceTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1DeviceClassesTest
  SOURCES Avm1DeviceClassesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
