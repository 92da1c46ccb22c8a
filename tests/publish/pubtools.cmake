# Publishing tools: the stand-alone player, the preview page, the autorun
# files, the installation wizard, the screen saver and desktop tools, and the
# two carried programs (in the test and run as programs).
find_package(Qt6 REQUIRED COMPONENTS Test)

kelvane_add_test(PublishToolsTest SOURCES PublishToolsTest.cpp LIBS kelvane_publish kelvane_swfwriter)
kelvane_add_test(ScreenSaverDesktopTest SOURCES ScreenSaverDesktopTest.cpp LIBS kelvane_publish kelvane_swfwriter)
kelvane_add_test(PublishDialogsTest QT SOURCES PublishDialogsTest.cpp WidgetTestMain.cpp LIBS kelvane_publish kelvane_swfwriter Qt6::Test)
kelvane_add_test(InstallerHostPartsTest QT
  SOURCES InstallerHostPartsTest.cpp WidgetTestMain.cpp
  LIBS kelvane_hostparts kelvane_publish kelvane_swfwriter Qt6::Test)
kelvane_add_test(PublishEndToEndTest SOURCES PublishEndToEndTest.cpp LIBS kelvane_publish kelvane_swfwriter)

kelvane_add_fuzzer(InstallerTextsFuzz
  SOURCES fuzz/InstallerTextsFuzz.cpp ${PROJECT_SOURCE_DIR}/programs/DesktopPage.cpp
    ${PROJECT_SOURCE_DIR}/programs/XScreenSaverConfig.cpp
  LIBS kelvane_packformats kelvane_localinstall)
