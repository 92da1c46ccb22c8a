kelvane_add_test(outside_programs_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutsideProgramsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app Qt6::Widgets)
kelvane_add_test(startup_dialogs_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupDialogsTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app Qt6::Widgets)
find_package(Qt6 REQUIRED COMPONENTS Test)
kelvane_add_test(main_frame_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainFrameTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app kelvane_swfwriter Qt6::Widgets Qt6::Test)
kelvane_add_test(startup_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app kelvane_swfwriter Qt6::Widgets)
kelvane_add_test(gallery_frame_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GalleryFrameTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app kelvane_swfwriter Qt6::Widgets Qt6::Test)

# End to end: the real program under Xvfb as a gallery (open folder, changes
# outside, F5, a thumbnail's menu, full screen).
add_executable(gallery_e2e ${CMAKE_CURRENT_LIST_DIR}/GalleryEndToEnd.cpp)
target_include_directories(gallery_e2e PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(gallery_e2e PRIVATE kelvane_swfwriter Qt6::Gui)
add_test(NAME GalleryEndToEnd
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/gallery_e2e.sh $<TARGET_FILE:kelvane> $<TARGET_FILE:gallery_e2e>
    ${CMAKE_BINARY_DIR}/e2e-gallery)
set_tests_properties(GalleryEndToEnd PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 180)
