# kelvane-gallery-screens OUTDIR: pictures of the program playing movies it was given.
add_executable(kelvane-gallery-screens GalleryScreens.cpp)
target_link_libraries(kelvane-gallery-screens PRIVATE kelvane_app kelvane_swfwriter)
