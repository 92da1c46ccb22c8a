kelvane_add_test(volume_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VolumeTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_viewer Qt6::Widgets)
