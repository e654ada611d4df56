# Text fields, text views and search bars: typing through the keyboard and the input
# method, the delegates' vetoes, the keyboard notices, copy and paste; the rule of blank input;
# what lowers the keyboard, its layers of digits and signs, and a dialog over it.
list(APPEND ui_test_sources TextFieldTest.cpp TextViewTest.cpp BlankTextTest.cpp KeyboardLowerTest.cpp
  KeyboardLayersTest.cpp DialogOverKeyboardTest.cpp)
