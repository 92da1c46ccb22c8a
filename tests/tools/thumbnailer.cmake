# The desktop's thumbnailer: the frame chosen, through the library; sizes, exit
# status and files left, through the program itself.
kelvane_add_test(thumbnailer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ThumbnailerTest.cpp
  LIBS kelvane_thumbnail kelvane_swfwriter)
target_compile_definitions(thumbnailer_test PRIVATE KELVANE_THUMBNAILER="$<TARGET_FILE:kelvane-thumbnailer>")
add_dependencies(thumbnailer_test kelvane-thumbnailer)
