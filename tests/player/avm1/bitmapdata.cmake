# Tests of script-made bitmaps (flash.display.BitmapData).
kelvane_add_test(BitmapDataTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BitmapDataTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
