# kelvane-pubtools-screens OUTDIR: pictures of the publishing dialogs.
add_executable(kelvane-pubtools-screens PubToolsScreens.cpp)
target_link_libraries(kelvane-pubtools-screens PRIVATE kelvane_publish kelvane_hostparts kelvane_swfwriter)
