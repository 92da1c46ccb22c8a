# Tests of a movie's requests to the outside world: pages, variables, sockets.
kelvane_add_test(Avm1NetworkTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1NetworkTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1SharedObjectTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1SharedObjectTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
