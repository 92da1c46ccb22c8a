# Folder search: name patterns, the finder's walk and order, the search dialog.
kelvane_add_test(search_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/NamePatternTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FileFinderTest.cpp ${CMAKE_CURRENT_LIST_DIR}/FileFactsPartsTest.cpp
    LIBS kelvane_browse)
kelvane_add_test(search_dialog_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SearchDialogTest.cpp
    LIBS kelvane_browse)
