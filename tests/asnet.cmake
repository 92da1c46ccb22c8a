# Tests of files the user picks for a movie and the transfers of those files.
kelvane_add_test(Avm1FileReferenceTest
  SOURCES Avm1FileReferenceTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
