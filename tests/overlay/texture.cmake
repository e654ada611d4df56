# Overlay atlases and the measuring line's nodes.
list(APPEND overlay_test_sources TextureAtlasTest.cpp)
