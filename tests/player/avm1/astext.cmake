# Text fields, TextFormat and HTML text of the ActionScript 1/2 machine.
kelvane_add_test(Avm1TextFieldTest
  SOURCES Avm1TextFieldTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Editing text fields: restrict, maxChars, clipboard, caret and selection.
kelvane_add_test(TextEditingTest
  SOURCES TextEditingTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# TextField.StyleSheet's transform of styles into TextFormats.
kelvane_add_test(StyleSheetTransformTest
  SOURCES StyleSheetTransformTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# The focus rectangle drawn around the focused clip.
kelvane_add_test(FocusRectTest
  SOURCES FocusRectTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# HTML text read by movie version.
kelvane_add_test(HtmlTextVersionTest
  SOURCES HtmlTextVersionTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
