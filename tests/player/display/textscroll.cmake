# The mouse wheel scrolling text fields, drawn directly and as kept bitmaps.

kelvane_add_test(text_wheel_scroll_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextWheelScrollTest.cpp LIBS kelvane_player kelvane_swfwriter)
