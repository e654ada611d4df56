# Segmented controls, switches, pickers and date pickers, the activity indicator,
# toolbars and navigation bars.
list(APPEND ui_test_sources ControlsTest.cpp PickerTest.cpp BarsTest.cpp)
