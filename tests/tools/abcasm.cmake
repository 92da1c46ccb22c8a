# The ABC assembler the engine's ActionScript 3 tests make their movies with.
kelvane_add_test(abc_assembler_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AbcAssemblerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/AbcCodeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AbcMovieTest.cpp
  LIBS kelvane_swfwriter kelvane_swf)

# The conformance runner's count of cases that need what the player leaves out.
kelvane_add_test(out_of_scope_scan_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutOfScopeScanTest.cpp
  LIBS kelvane_conformance kelvane_swfwriter)
