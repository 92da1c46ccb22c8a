# Publishing formats: embedded files, templates, installer packages, the
# stand-alone player and the installer host.

kelvane_add_test(ResourcesTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/ResourcesTest.cpp LIBS kelvane_resources JPEG::JPEG)
target_compile_definitions(ResourcesTest PRIVATE
  KELVANE_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
  KELVANE_EMBEDDED_DIR="${CMAKE_BINARY_DIR}/resources/embedded"
  KELVANE_BLANK_MOVIE="${CMAKE_BINARY_DIR}/app/Blank.swf")
add_dependencies(ResourcesTest kelvane_blank_movie)

kelvane_add_test(SfxPackageTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/SfxPackageTest.cpp LIBS kelvane_publish)
kelvane_add_test(SfxPackageReaderTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/SfxPackageReaderTest.cpp LIBS kelvane_packformats)
kelvane_add_test(PrintableNameTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintableNameTest.cpp LIBS kelvane_packformats)
kelvane_add_test(PlayerTrailerTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerTrailerTest.cpp LIBS kelvane_packformats)
kelvane_add_test(SettingsFileTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp LIBS kelvane_publish)
kelvane_add_test(PublishProgramsTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PublishProgramsTest.cpp LIBS kelvane_publish kelvane_swfwriter)

kelvane_add_fuzzer(SfxPackageReaderFuzz SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/SfxPackageReaderFuzz.cpp LIBS kelvane_packformats)
kelvane_add_fuzzer(PlayerTrailerFuzz
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/PlayerTrailerFuzz.cpp ${PROJECT_SOURCE_DIR}/player/swf/HeaderReader.cpp
    ${PROJECT_SOURCE_DIR}/player/swf/LocalFile.cpp
  LIBS kelvane_packformats ZLIB::ZLIB LibLZMA::LibLZMA)
