# Folder search: name patterns, the finder's walk and order, the search dialog.
kelvane_add_test(search_tests
    SOURCES NamePatternTest.cpp FileFinderTest.cpp FileFactsPartsTest.cpp
    LIBS kelvane_browse)
kelvane_add_test(search_dialog_tests QT
    SOURCES SearchDialogTest.cpp
    LIBS kelvane_browse)
