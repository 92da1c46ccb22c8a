# Tests of script-made bitmaps (flash.display.BitmapData).
kelvane_add_test(BitmapDataTest
  SOURCES BitmapDataTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
