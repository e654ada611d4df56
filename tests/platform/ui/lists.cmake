# Scroll views (flicks, bounce, paging), page control and table views.
list(APPEND ui_test_sources ScrollViewTest.cpp TableViewTest.cpp TableEditingTest.cpp FormAreaTest.cpp)
