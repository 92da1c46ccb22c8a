# Platform layer, settings, header readers and the movie catalogue.

kelvane_add_test(PlatformTest
  SOURCES RegistryTest.cpp PlatformFilesTest.cpp FoundationSandbox.h
  LIBS kelvane_platform)

kelvane_add_test(SettingsStoreTest
  SOURCES SettingsStoreTest.cpp FoundationSandbox.h
  LIBS kelvane_settings)

kelvane_add_test(SwfHeaderTest
  SOURCES SwfHeaderTest.cpp FoundationSandbox.h
  LIBS kelvane_viewer kelvane_player kelvane_swfwriter)

kelvane_add_test(CatalogueTest
  SOURCES CatalogueTest.cpp FoundationSandbox.h
  LIBS kelvane_browse kelvane_settings)

kelvane_add_test(RegisterHelpTest QT
  SOURCES RegisterHelpTest.cpp FoundationSandbox.h
  LIBS kelvane_app)
target_compile_definitions(RegisterHelpTest PRIVATE KELVANE_PROGRAM="$<TARGET_FILE:kelvane>")
add_dependencies(RegisterHelpTest kelvane)

kelvane_add_fuzzer(SwfHeaderFuzzer SOURCES fuzz/SwfHeaderFuzzer.cpp LIBS kelvane_viewer)
kelvane_add_fuzzer(HeaderFactsFuzzer SOURCES fuzz/HeaderFactsFuzzer.cpp LIBS kelvane_player)
kelvane_add_fuzzer(RegistryFileFuzzer SOURCES fuzz/RegistryFileFuzzer.cpp LIBS kelvane_platform)
