# Tests of timeline symbols with ActionScript 3 classes: what they show and
# when their children are constructed.
kelvane_add_test(Avm2TimelineTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2TimelineTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
