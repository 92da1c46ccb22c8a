# kelvane-thumbnailer -s SIZE INPUT OUTPUT: the file managers' pictures of movies
# (installed with its entry under share/thumbnailers/, see desktop/).
add_library(kelvane_thumbnail STATIC MovieThumbnailer.cpp MovieThumbnailer.h)
target_include_directories(kelvane_thumbnail PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kelvane_thumbnail PUBLIC kelvane_player kelvane_toolsupport)
add_executable(kelvane-thumbnailer kelvane_thumbnailer_main.cpp)
target_link_libraries(kelvane-thumbnailer PRIVATE kelvane_thumbnail)
install(TARGETS kelvane-thumbnailer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
