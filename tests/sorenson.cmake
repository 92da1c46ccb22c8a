# The engine's Sorenson Spark video decoder, checked against libavcodec.

kelvane_add_test(SorensonDecoderTest
  SOURCES SorensonDecoderTest.cpp
  LIBS kelvane_player)

kelvane_add_fuzzer(SorensonDecoderFuzzer SOURCES fuzz/SorensonDecoderFuzzer.cpp LIBS kelvane_player)
