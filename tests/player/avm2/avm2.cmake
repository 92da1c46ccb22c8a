# Tests of the ActionScript 3 engine: the ABC reader, the verifier, the
# language as the interpreter runs it, and the engine inside the player.
kelvane_add_test(Avm2AbcFileTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2AbcFileTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2VerifierTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2VerifierTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2LanguageTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2LanguageTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2EngineTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2EngineTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_fuzzer(Avm2AbcFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2AbcFuzzer.cpp
  LIBS kelvane_avm2)
if(KELVANE_FUZZ)
  # The fuzzer starts from seeds written by code before its run.
  add_executable(Avm2AbcFuzzSeeds ${CMAKE_CURRENT_LIST_DIR}/Avm2AbcFuzzSeeds.cpp)
  target_include_directories(Avm2AbcFuzzSeeds PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(Avm2AbcFuzzSeeds PRIVATE kelvane_swfwriter)
  add_dependencies(kelvane_fuzzers Avm2AbcFuzzSeeds)
  add_test(NAME fuzz_seeds_Avm2AbcFuzzer
    COMMAND Avm2AbcFuzzSeeds ${CMAKE_BINARY_DIR}/fuzz-corpus/Avm2AbcFuzzer)
  set_tests_properties(fuzz_seeds_Avm2AbcFuzzer PROPERTIES LABELS fuzz FIXTURES_SETUP avm2_abc_seeds)
  set_tests_properties(fuzz_Avm2AbcFuzzer PROPERTIES FIXTURES_REQUIRED avm2_abc_seeds)
endif()

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    # Avm2Benchmark: instructions per second of the interpreter on typical work.
    add_executable(Avm2Benchmark ${CMAKE_CURRENT_LIST_DIR}/Avm2Benchmark.cpp)
    target_include_directories(Avm2Benchmark PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(Avm2Benchmark PRIVATE kelvane_avm2 kelvane_swfwriter benchmark::benchmark)
  endif()
endif()

# The class library: Vector, Date, RegExp, JSON, Dictionary, ByteArray and
# the flash.utils functions, on scripts the ABC assembler writes.
kelvane_add_test(Avm2LibraryTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2VectorTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2JsonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avm2DictionaryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2TimerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avm2ByteArrayTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2DomainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avm2StringPatternTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2MultiByteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avm2XmlTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2InterfaceTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Avm2NameLookupTest.cpp ${CMAKE_CURRENT_LIST_DIR}/Avm2XmlDocumentTest.cpp
  LIBS kelvane_avm2 kelvane_swfwriter)

# Bytes from the fuzzer into ByteArray's AMF, compression and text readers and JSON.parse.
kelvane_add_fuzzer(Avm2LibraryReadersFuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2LibraryReadersFuzzer.cpp
  LIBS kelvane_avm2)

# How stack traces name methods.
kelvane_add_test(Avm2StackTraceTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2StackTraceTest.cpp
  LIBS kelvane_avm2 kelvane_swfwriter)
