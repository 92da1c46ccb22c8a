# Scripts meeting the timeline: frame action order around placements, Sound
# targets, named non-clip objects.
kelvane_add_test(Avm1PlacementOrderTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1PlacementOrderTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
