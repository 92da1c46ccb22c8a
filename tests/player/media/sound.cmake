# Sound and video of the movie engine: codecs, mixing, streams, video frames.

kelvane_add_test(SoundTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundDecodeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundMixTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/SoundTestMovies.h
  LIBS kelvane_player kelvane_swfwriter)

# An MP3 made by a Debian encoder when the tests are built: a 1 s, 1 kHz tone at
# half scale, 44.1 kHz mono, written as raw samples by a small tool and encoded by lame.
find_program(KELVANE_LAME lame)
if(KELVANE_LAME)
  add_executable(sound_tone_maker ${CMAKE_CURRENT_LIST_DIR}/SoundToneMaker.cpp)
  set(tone_raw ${CMAKE_CURRENT_BINARY_DIR}/tone-1k.raw)
  set(tone_mp3 ${CMAKE_CURRENT_BINARY_DIR}/tone-1k.mp3)
  add_custom_command(OUTPUT ${tone_mp3}
    COMMAND sound_tone_maker ${tone_raw}
    COMMAND ${KELVANE_LAME} --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 128 ${tone_raw} ${tone_mp3}
    DEPENDS sound_tone_maker
    COMMENT "Encoding the MP3 test tone with lame")
  add_custom_target(sound_test_mp3 DEPENDS ${tone_mp3})
  add_dependencies(SoundTest sound_test_mp3)
  target_compile_definitions(SoundTest PRIVATE KELVANE_TEST_MP3="${tone_mp3}")
  kelvane_add_test(SoundLoadTest
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SoundLoadTest.cpp
    LIBS kelvane_player kelvane_swfwriter)
  add_dependencies(SoundLoadTest sound_test_mp3)
  target_compile_definitions(SoundLoadTest PRIVATE KELVANE_TEST_MP3="${tone_mp3}")
else()
  message(STATUS "lame not found: the MP3 decoding test is left out")
endif()

kelvane_add_test(VideoTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VideoTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Runs without opening a sound device (KELVANE_NO_AUDIO), so no test makes a noise.
kelvane_add_test(AudioOutputTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AudioOutputTest.cpp
  LIBS kelvane_viewer)

kelvane_add_fuzzer(SoundDecoderFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/SoundDecoderFuzzer.cpp LIBS kelvane_player)
kelvane_add_fuzzer(VideoDecoderFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/VideoDecoderFuzzer.cpp LIBS kelvane_player)

kelvane_add_test(NetStreamTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NetStreamTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/VideoEncode.h
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_fuzzer(FlvStreamFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/FlvStreamFuzzer.cpp LIBS kelvane_player)

kelvane_add_test(Id3TagTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Id3TagTest.cpp
  LIBS kelvane_player)
