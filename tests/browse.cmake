# Tests of the movie list, the thumbnail pool and the directory explorer.
kelvane_add_test(DirHistoryTest SOURCES DirHistoryTest.cpp LIBS kelvane_browse)
kelvane_add_test(DirTreeTest QT SOURCES DirTreeTest.cpp LIBS kelvane_browse kelvane_swfwriter)
