# The player control, the movie viewer window and its docking bar.
find_package(Qt6 REQUIRED COMPONENTS Test)

kelvane_add_test(ViewerTest QT
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ShockwaveFlashTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlashWndTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FlashControlBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FullScreenTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/WidgetTestMain.cpp
  LIBS kelvane_viewer kelvane_swfwriter Qt6::Widgets Qt6::Test)

# End to end: the real program under Xvfb shows the engine's picture.
add_executable(viewer_e2e ${CMAKE_CURRENT_LIST_DIR}/ViewerEndToEnd.cpp)
target_include_directories(viewer_e2e PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(viewer_e2e PRIVATE kelvane_player kelvane_swfwriter Qt6::Gui)
add_test(NAME ViewerEndToEnd
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/viewer_e2e.sh $<TARGET_FILE:kelvane> $<TARGET_FILE:viewer_e2e>
    ${CMAKE_BINARY_DIR}/e2e)
set_tests_properties(ViewerEndToEnd PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 120)
