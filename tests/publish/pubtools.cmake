# Publishing tools: the stand-alone player, the preview page, the autorun
# files, the installation wizard, the screen saver and desktop tools, and the
# two carried programs (in the test and run as programs).
find_package(Qt6 REQUIRED COMPONENTS Test)

kelvane_add_test(PublishToolsTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PublishToolsTest.cpp LIBS kelvane_publish kelvane_swfwriter)
kelvane_add_test(ScreenSaverDesktopTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScreenSaverDesktopTest.cpp LIBS kelvane_publish kelvane_swfwriter)
kelvane_add_test(PublishDialogsTest QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/PublishDialogsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/WidgetTestMain.cpp LIBS kelvane_publish kelvane_swfwriter Qt6::Test)
kelvane_add_test(InstallerHostPartsTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstallerHostPartsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/WidgetTestMain.cpp
  LIBS kelvane_hostparts kelvane_publish kelvane_swfwriter Qt6::Test)
kelvane_add_test(MovieViewInputTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieViewInputTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/WidgetTestMain.cpp
  LIBS kelvane_hostparts kelvane_swfwriter Qt6::Test)
kelvane_add_test(PublishEndToEndTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/PublishEndToEndTest.cpp LIBS kelvane_publish kelvane_swfwriter)

kelvane_add_fuzzer(InstallerTextsFuzz
  SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/InstallerTextsFuzz.cpp ${PROJECT_SOURCE_DIR}/programs/DesktopPage.cpp
    ${PROJECT_SOURCE_DIR}/programs/XScreenSaverConfig.cpp
  LIBS kelvane_packformats kelvane_localinstall)
