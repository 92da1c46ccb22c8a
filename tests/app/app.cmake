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
