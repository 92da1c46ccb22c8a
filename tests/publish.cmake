# Publishing formats: embedded files, templates, installer packages, the
# stand-alone player and the installer host.

kelvane_add_test(ResourcesTest SOURCES ResourcesTest.cpp LIBS kelvane_resources JPEG::JPEG)
target_compile_definitions(ResourcesTest PRIVATE
  KELVANE_SOURCE_ROOT="${PROJECT_SOURCE_DIR}"
  KELVANE_EMBEDDED_DIR="${CMAKE_BINARY_DIR}/resources/embedded"
  KELVANE_BLANK_MOVIE="${CMAKE_BINARY_DIR}/app/Blank.swf")
add_dependencies(ResourcesTest kelvane_blank_movie)

kelvane_add_test(SfxPackageTest SOURCES SfxPackageTest.cpp LIBS kelvane_publish)
