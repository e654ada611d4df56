# Bubbles and the map panel: the bubble views on their own; and in a window over frames
# of the sample city (the frame fixture of frames.cmake), the bubble manager and
# container answering taps, long presses and the cursor, and the panel with two screens.
list(APPEND overlay_test_sources BubbleViewTest.cpp PanelFixture.cpp BubbleMapTest.cpp PanelTest.cpp)
