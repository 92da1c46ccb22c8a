# Tests of the ActionScript 1/2 machine.
kelvane_add_test(Avm1InterpreterTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1InterpreterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm1ValueTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1EngineTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1EngineTest.cpp ${CMAKE_CURRENT_LIST_DIR}/DrawingTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_fuzzer(Avm1ActionFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ActionFuzzer.cpp
  LIBS kelvane_player)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(Avm1Benchmark ${CMAKE_CURRENT_LIST_DIR}/Avm1Benchmark.cpp)
    target_include_directories(Avm1Benchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Avm1Benchmark PRIVATE kelvane_player kelvane_swfwriter benchmark::benchmark)
  endif()
endif()

kelvane_add_test(Avm1LanguageTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1LanguageTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1ExternalInterfaceTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ExternalInterfaceTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1DeviceClassesTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1DeviceClassesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
