# Platform layer, settings, header readers and the movie catalogue.

kelvane_add_test(PlatformTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegistryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PlatformFilesTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/FoundationSandbox.h
  LIBS kelvane_platform)

kelvane_add_test(FreeMemoryTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FreeMemoryTest.cpp
  LIBS kelvane_platform)

kelvane_add_test(SettingsStoreTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/FoundationSandbox.h
  LIBS kelvane_settings)

kelvane_add_test(SwfHeaderTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SwfHeaderTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/FoundationSandbox.h
  LIBS kelvane_viewer kelvane_player kelvane_swfwriter)

kelvane_add_test(CatalogueTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CatalogueTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/FoundationSandbox.h
  LIBS kelvane_browse kelvane_settings)

kelvane_add_test(RegisterHelpTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegisterHelpTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/FoundationSandbox.h
  LIBS kelvane_app)
target_compile_definitions(RegisterHelpTest PRIVATE KELVANE_PROGRAM="$<TARGET_FILE:kelvane>")
add_dependencies(RegisterHelpTest kelvane)

kelvane_add_fuzzer(SwfHeaderFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/SwfHeaderFuzzer.cpp LIBS kelvane_viewer)
kelvane_add_fuzzer(HeaderFactsFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/HeaderFactsFuzzer.cpp LIBS kelvane_player)
kelvane_add_fuzzer(RegistryFileFuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/RegistryFileFuzzer.cpp LIBS kelvane_platform)
