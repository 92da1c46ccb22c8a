# Text fields, TextFormat and HTML text of the ActionScript 1/2 machine.
kelvane_add_test(Avm1TextFieldTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm1TextFieldTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Editing text fields: restrict, maxChars, clipboard, caret and selection.
kelvane_add_test(TextEditingTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextEditingTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# TextField.StyleSheet's transform of styles into TextFormats.
kelvane_add_test(StyleSheetTransformTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StyleSheetTransformTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# The focus rectangle drawn around the focused clip.
kelvane_add_test(FocusRectTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FocusRectTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# HTML text read by movie version.
kelvane_add_test(HtmlTextVersionTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/HtmlTextVersionTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
