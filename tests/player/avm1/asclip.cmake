# Tests of movie clips under script control: timelines, targets and clip events.
kelvane_add_test(Avm1ClipTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ClipTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm1ClipButtonTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ClipButtonTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm1ClipObjectTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ClipObjectTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
