# Tests of the flash.* classes of the ActionScript 3 engine (events, the
# display list, the frame, input, geometry, text, media) on movies the
# tests write with the ABC assembler.
kelvane_add_test(Avm2EventsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2EventsTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2DisplayTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2DisplayTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2TextFieldTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2TextFieldTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2BitmapDataTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2BitmapDataTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2TextFormatTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2TextFormatTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2TextInputTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2TextInputTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2InputTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2InputTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2LoaderTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2LoaderTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2NetConnectionTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NetConnectionTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2NetFileTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NetFileTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2SoundTransformTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2SoundTransformTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2Geom3DTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2Geom3DTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2GraphicsTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2GraphicsTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2FilterTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2FilterTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2NetStreamTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NetStreamTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(Avm2NetSocketTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NetSocketTest.cpp
  LIBS kelvane_player kelvane_swfwriter)
