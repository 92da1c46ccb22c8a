# Tests of keyboard focus, buttons and mouse input of the movie engine.
kelvane_add_test(Avm1FocusTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1FocusTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
