# Tests of the script machine's language core and numbered native tables.
kelvane_add_test(Avm1NativeTablesTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1NativeTablesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1SoundLevelsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1SoundLevelsTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1ClipValuesTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ClipValuesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1CallThisTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1CallThisTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Array sorting: the player's quicksort, the arguments of sort, what sortOn reads.
kelvane_add_test(Avm1ArraySortTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1ArraySortTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
