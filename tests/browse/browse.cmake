# Tests of the movie list, the thumbnail pool and the directory explorer.
kelvane_add_test(DirHistoryTest SOURCES ${CMAKE_CURRENT_LIST_DIR}/DirHistoryTest.cpp LIBS kelvane_browse)
kelvane_add_test(DirTreeTest QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/DirTreeTest.cpp LIBS kelvane_browse kelvane_swfwriter)
kelvane_add_test(FlashListViewTest QT SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlashListViewTest.cpp LIBS kelvane_browse kelvane_swfwriter)
find_package(Qt6 REQUIRED COMPONENTS Test)
kelvane_add_test(MovieListFilesTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MovieListFilesTest.cpp LIBS kelvane_browse kelvane_swfwriter Qt6::Test)
kelvane_add_test(DesktopFileShellTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DesktopFileShellTest.cpp LIBS kelvane_browse Qt6::DBus Qt6::Test)
kelvane_add_test(ExplorerPathTest QT
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExplorerPathTest.cpp LIBS kelvane_browse kelvane_swfwriter Qt6::Test)

if(KELVANE_BENCH)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(bench_list ${PROJECT_SOURCE_DIR}/tools/bench_list.cpp)
    target_include_directories(bench_list PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(bench_list PRIVATE kelvane_browse kelvane_swfwriter benchmark::benchmark)
  endif()
  # Live thumbnails on a real display (run under Xvfb); not a test.
  add_executable(bench_thumbnails ${PROJECT_SOURCE_DIR}/tools/bench_thumbnails.cpp)
  target_include_directories(bench_thumbnails PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_thumbnails PRIVATE kelvane_browse kelvane_swfwriter)
endif()
