# Sound benchmarks: the drift of a long stream movie's frames against its sound.
if(KELVANE_BENCH)
  add_executable(bench_sound_drift bench_sound_drift.cpp)
  target_link_libraries(bench_sound_drift PRIVATE kelvane_player kelvane_swfwriter benchmark::benchmark)
endif()
