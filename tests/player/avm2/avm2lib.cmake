# The ActionScript 3 class library's self-contained parts: number text,
# date arithmetic, regular expressions and URI coding.
kelvane_add_test(Avm2NumberTextTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NumberTextTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2UriCodingTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2UriCodingTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2DateMathTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2DateMathTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2RegExpEngineTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2RegExpEngineTest.cpp
  LIBS kelvane_avm2)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(Avm2LibBenchmark ${CMAKE_CURRENT_LIST_DIR}/Avm2LibBenchmark.cpp)
    target_include_directories(Avm2LibBenchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Avm2LibBenchmark PRIVATE kelvane_avm2 benchmark::benchmark)
  endif()
endif()

# Patterns and texts from the fuzzer: the reader and the matcher must stop on their own.
kelvane_add_fuzzer(Avm2RegExpFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2RegExpFuzzer.cpp
  LIBS kelvane_avm2)
# Texts into the readers of numbers, dates and escapes.
kelvane_add_fuzzer(Avm2TextReadersFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2TextReadersFuzzer.cpp
  LIBS kelvane_avm2)
