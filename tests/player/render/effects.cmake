# The movie engine's effects: blend modes, filters, offscreen layers, scaling
# grids, device fonts and HTML text.

kelvane_add_test(effects_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectsKernelTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectsBlendTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectsLayerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectsRasterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/EffectsDeviceFontTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EffectsOpaqueBackgroundTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TextFieldBoxTest.cpp
  LIBS kelvane_player kelvane_swfwriter)

# Hostile filter parameters and layer sizes: bounded memory and time.
kelvane_add_fuzzer(effects_filter_fuzzer SOURCES ${PROJECT_SOURCE_DIR}/tests/fuzz/EffectsFilterFuzzer.cpp LIBS kelvane_player)

# Bevels, glow strength and the box of the shadow/glow/bevel blur.
kelvane_add_test(effects_bevel_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/EffectsBevelTest.cpp LIBS kelvane_player)

# Desktop-font glyphs drawn without anti-aliasing: flattened to a share of the em.
kelvane_add_test(effects_glyph_flatten_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceGlyphFlattenTest.cpp LIBS kelvane_player)

# Scroll rectangles and masks set by scripts.
kelvane_add_test(clip_masking_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClipMaskingTest.cpp LIBS kelvane_player kelvane_swfwriter)

# The renderer's caches within their limits; a kept picture drawn again where it changed.
kelvane_add_test(render_cache_limit_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderCacheLimitTest.cpp LIBS kelvane_player)

# The gradient table entry each pixel takes, with and without anti-aliasing.
kelvane_add_test(paint_gradient_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PaintGradientTest.cpp LIBS kelvane_player)

# Bitmap paints under colour transforms.
kelvane_add_test(paint_bitmap_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/PaintBitmapTest.cpp LIBS kelvane_player)
