# The movie engine's tests, its fuzz target and the conformance check.

kelvane_add_test(engine_render_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineRenderTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(engine_timeline_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineTimelineTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(engine_text_button_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineTextButtonTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(engine_format_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineFormatTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(engine_conformance_tool_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineConformanceToolTest.cpp LIBS kelvane_conformance kelvane_swfwriter)

kelvane_add_fuzzer(engine_load_render_fuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/EngineLoadRenderFuzzer.cpp LIBS kelvane_player)

# Conformance cases that passed before must still pass. Skipped (exit 77) when the
# shared conformance folder is not beside the repository.
add_test(NAME engine_conformance
  COMMAND kelvane-conformance ${PROJECT_SOURCE_DIR}/../shared/conformance/cases
    --require ${PROJECT_SOURCE_DIR}/tests/conformance-passing.txt --jobs 2 --timeout 60)
set_tests_properties(engine_conformance PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS conformance)
kelvane_add_test(import_assets_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImportAssetsTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(web_link_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebLinkTest.cpp LIBS kelvane_player kelvane_swfwriter)

# The engine's layers include only downward (player/README.md); the check is
# also run on a small tree with one include pointing up, which it must refuse.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layering COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layering.py ${PROJECT_SOURCE_DIR})
add_test(NAME layering_refuses_upward_include
  COMMAND sh -c "t=$(mktemp -d) && mkdir -p $t/player/render $t/player/display && \
printf '#include \"player/display/Movie.h\"\\n' > $t/player/render/Bad.h && \
printf '#include \"player/render/Bad.h\"\\n' > $t/player/display/Good.h && \
out=$(${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layering.py $t); rc=$?; rm -rf $t; \
echo \"$out\"; [ $rc -eq 1 ] && echo \"$out\" | grep -q 'player/render/Bad.h:1' && ! echo \"$out\" | grep -q ${CMAKE_CURRENT_LIST_DIR}/Good.h")
kelvane_add_test(player_guard_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerGuardTest.cpp LIBS kelvane_player kelvane_swfwriter)
kelvane_add_test(player_script_limits_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlayerScriptLimitsTest.cpp LIBS kelvane_player kelvane_swfwriter)
