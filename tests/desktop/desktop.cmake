# The files that tell the desktop about Kelvane, checked with the desktop's own
# validators, and the Debian package, unpacked into a scratch root with its
# programs run once.
set(desktop_check ${PROJECT_SOURCE_DIR}/scripts/check-desktop-files.sh)
set(desktop_src ${PROJECT_SOURCE_DIR}/desktop)
set(desktop_bin ${CMAKE_BINARY_DIR}/desktop)
add_test(NAME desktop_entry_validates COMMAND ${desktop_check} entry ${desktop_src}/example.kelvane.Kelvane.desktop)
add_test(NAME desktop_metainfo_validates
  COMMAND ${desktop_check} metainfo ${desktop_bin}/example.kelvane.Kelvane.metainfo.xml ${PROJECT_SOURCE_DIR}/docs)
add_test(NAME desktop_mime_type COMMAND ${desktop_check} mime ${desktop_src}/kelvane-mime.xml)
add_test(NAME desktop_thumbnailer_entry
  COMMAND ${desktop_check} thumbnailer ${desktop_src}/kelvane.thumbnailer ${desktop_src}/example.kelvane.Kelvane.desktop)
add_test(NAME desktop_icons COMMAND ${desktop_check} icons ${desktop_bin}/icons)
set_tests_properties(desktop_entry_validates desktop_metainfo_validates desktop_mime_type desktop_thumbnailer_entry
  desktop_icons PROPERTIES SKIP_RETURN_CODE 77 LABELS desktop)

add_test(NAME package_installs
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_BINARY_DIR}/resources/embedded/PreviewMovie.swf)
set_tests_properties(package_installs PROPERTIES LABELS package TIMEOUT 300)
