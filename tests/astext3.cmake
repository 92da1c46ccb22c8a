# HTML paragraphs of multiline text fields, anti-aliasing settings and textColor.
kelvane_add_test(TextFieldHtmlParagraphTest
  SOURCES TextFieldHtmlParagraphTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
