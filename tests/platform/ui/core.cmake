# Views, hit testing, navigation, alerts and sheets, gestures, painting and the window.
list(APPEND ui_test_sources
  HitTestTest.cpp NavigationTest.cpp ModalTest.cpp PanelTest.cpp GestureTest.cpp RenderTest.cpp WindowTest.cpp
  TapTargetsTest.cpp SqueezeTest.cpp LineBreakTest.cpp SiblingsTest.cpp)
