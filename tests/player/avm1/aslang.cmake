# Tests of the script machine's language core and numbered native tables.
kelvane_add_test(Avm1NativeTablesTest
  SOURCES Avm1NativeTablesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1SoundLevelsTest
  SOURCES Avm1SoundLevelsTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1ClipValuesTest
  SOURCES Avm1ClipValuesTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

kelvane_add_test(Avm1CallThisTest
  SOURCES Avm1CallThisTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
