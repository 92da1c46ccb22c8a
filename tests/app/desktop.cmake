# The program as the desktop starts it: a movie or folder from the command line
# (and a file manager's Open With).
kelvane_add_test(open_with_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OpenWithTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app kelvane_swfwriter Qt6::Widgets)

# The installed layout: the test program sits in a bin folder of its own beside
# share/kelvane, laid out as `cmake --install` lays it out.
set(installed_layout ${CMAKE_CURRENT_BINARY_DIR}/installed-layout)
kelvane_add_test(installed_layout_test QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstalledLayoutTest.cpp ${PROJECT_SOURCE_DIR}/tests/support/AppTestSupport.h
  LIBS kelvane_app Qt6::Widgets)
set_target_properties(installed_layout_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${installed_layout}/bin)
add_dependencies(installed_layout_test kelvane_blank_movie)
add_custom_command(TARGET installed_layout_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${installed_layout}/share/kelvane
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/docs/help ${installed_layout}/share/kelvane/help
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/app/Blank.swf ${installed_layout}/share/kelvane/Blank.swf
  VERBATIM)

# `kelvane --version` answers without a display.
add_test(NAME kelvane_prints_its_version COMMAND kelvane --version)
set_tests_properties(kelvane_prints_its_version PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=none" PASS_REGULAR_EXPRESSION "^Kelvane ${PROJECT_VERSION}\n$")
