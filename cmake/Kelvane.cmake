# Shared build helpers.

# kelvane_library(NAME [QT] DEPS dep...): a static library of every .cpp in the
# calling folder (main.cpp and *_main.cpp excluded). With QT, moc runs on it.
function(kelvane_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "(/main\\.cpp|_main\\.cpp)$")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs} ${hdrs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(ARG_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kelvane_add_test(NAME SOURCES src... LIBS lib... [QT]): one GoogleTest program
# registered with CTest. Widget tests run with the offscreen platform.
function(kelvane_add_test name)
  cmake_parse_arguments(ARG "QT" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  if(ARG_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# kelvane_add_fuzzer(NAME SOURCES src... LIBS lib...): a libFuzzer target, built
# only with KELVANE_FUZZ (clang). CTest runs it for a bounded time under the
# label "fuzz", starting from the seed files of tests/fuzz/seeds/NAME if any.
set(KELVANE_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under CTest")
if(KELVANE_FUZZ AND NOT TARGET kelvane_fuzzers)
  add_custom_target(kelvane_fuzzers)
endif()
function(kelvane_add_fuzzer name)
  if(NOT KELVANE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(kelvane_fuzzers ${name})
  set(corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  set(seeds ${PROJECT_SOURCE_DIR}/tests/fuzz/seeds/${name})
  if(NOT EXISTS ${seeds})
    set(seeds "")
  endif()
  # Sanitized stack frames are tens of times larger than optimised ones: the
  # script engine's full call depth (256 levels) needs about 10 MB there, so
  # the runs get a 64 MB stack where the system allows it.
  add_test(NAME fuzz_${name}
    COMMAND sh -c "ulimit -s 65536 2>/dev/null || true; exec \"$@\"" fuzz
      $<TARGET_FILE:${name}> -max_total_time=${KELVANE_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 ${corpus} ${seeds})
  set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 600
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/fuzz/lsan.supp")
endfunction()
