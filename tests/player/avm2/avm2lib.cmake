# The ActionScript 3 class library's self-contained parts: number text,
# date arithmetic, regular expressions and URI coding.
kelvane_add_test(Avm2NumberTextTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2NumberTextTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2UriCodingTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2UriCodingTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2DateMathTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2DateMathTest.cpp
  LIBS kelvane_avm2)
kelvane_add_test(Avm2RegExpEngineTest
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Avm2RegExpEngineTest.cpp
  LIBS kelvane_avm2)
