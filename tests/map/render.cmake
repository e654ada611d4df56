# View library, shader programs and line textures, the renderer and its render loop.
list(APPEND map_test_sources ViewLibraryTest.cpp MapProgramsTest.cpp LineTextureTest.cpp RenderLoopTest.cpp)
list(APPEND map_test_deps pellox_map_render pellox_engine_icon)
