# Tests of files the user picks for a movie and the transfers of those files.
kelvane_add_test(Avm1FileReferenceTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1FileReferenceTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Remoting calls of a movie (AMF0 packets) and ExternalInterface's values.
kelvane_add_test(Avm1RemotingTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1RemotingTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Text files a movie loads: variables by the movie's version, style sheets.
kelvane_add_test(Avm1TextLoadTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1TextLoadTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# LocalConnection between the movies of one player.
kelvane_add_test(Avm1LocalConnectionTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1LocalConnectionTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
