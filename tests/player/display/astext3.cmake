# HTML paragraphs of multiline text fields, anti-aliasing settings and textColor.
kelvane_add_test(TextFieldHtmlParagraphTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextFieldHtmlParagraphTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# TextField.StyleSheet's CSS reading and loading; where text fields stand.
kelvane_add_test(StyleSheetParseTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StyleSheetParseTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Text field sizes and positions as scripts read them.
kelvane_add_test(TextFieldMetricsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextFieldMetricsTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# The kept picture: unchanged frames are not drawn, changed ones only where they changed.
kelvane_add_test(MoviePictureTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MoviePictureTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
