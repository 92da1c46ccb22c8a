# Scripts meeting the timeline: frame action order around placements, Sound
# targets, named non-clip objects.
kelvane_add_test(Avm1PlacementOrderTest
  SOURCES Avm1PlacementOrderTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
