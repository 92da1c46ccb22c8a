# Window controls: picture buttons, dialog bars, labels, slider, folder picker,
# docking bars.
find_package(Qt6 REQUIRED COMPONENTS Test)

kelvane_add_test(ControlsTest QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ControlsBarsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HotBitmapButtonTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LabelSliderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderPickerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SizingControlBarTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/WidgetTestMain.cpp
  LIBS kelvane_controls Qt6::Widgets Qt6::Test)
