kelvane_add_test(outside_programs_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutsideProgramsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.h
  LIBS kelvane_app Qt6::Widgets)
kelvane_add_test(startup_dialogs_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupDialogsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AppTestSupport.h
  LIBS kelvane_app Qt6::Widgets)
