/*
 * Call setLandscape before setText, which wraps at 192 or 288 points and changes only the height;
 * empty text keeps the old one.
 */
#include "screens/messages/Actor_Height_Chang_Lable.h"

using namespace pellox::ui;

void Actor_Height_Chang_Lable::setText(const std::string& text) {
    Label::setText(text);
    if (text.empty()) return;
    setNumberOfLines(0);
    const double wrap = landscape_ ? kLandscapeWrap : kPortraitWrap;
    Rect f = frame();
    f.size.height = font().sizeOfText(text, wrap).height;
    setFrame(f);
}
