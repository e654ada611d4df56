/*
 * Answers which characters and return key a keyboard type offers, and finds the text input behind
 * a view.
 */
#include "platform/ui/text/TextInputTraits.h"

#include <cstring>

#include "platform/ui/View.h"
#include "platform/ui/text/TextInput.h"

namespace pellox::ui {

// Works on the bytes of one UTF-8 sequence, so a full-width "５", three bytes long, is no digit for
// the pads. An empty string is refused first, before c[0] is read.
bool keyboardCanType(KeyboardType type, const std::string& c) {
    if (c.empty()) return false;
    const bool digit = c.size() == 1 && c[0] >= '0' && c[0] <= '9';
    switch (type) {
        case KeyboardType::NumberPad: return digit;
        case KeyboardType::DecimalPad: return digit || c == ".";
        case KeyboardType::PhonePad: return digit || (c.size() == 1 && std::strchr("+*#", c[0]) != nullptr);
        default: return true;
    }
}

bool keyboardHasReturnKey(KeyboardType type) {
    return type != KeyboardType::NumberPad && type != KeyboardType::DecimalPad && type != KeyboardType::PhonePad;
}

std::string returnKeyTitle(ReturnKeyType type) {
    switch (type) {
        case ReturnKeyType::Go: return "前往";
        case ReturnKeyType::Next: return "下一项";
        case ReturnKeyType::Search: return "搜索";
        case ReturnKeyType::Send: return "发送";
        case ReturnKeyType::Done: return "完成";
        // Leaves the switch for the plain caption below.
        case ReturnKeyType::Default: break;
    }
    return "换行";
}

// View and TextInput are unrelated types, so the cast is checked at run time; null gives null.
TextInput* TextInput::of(View* view) { return dynamic_cast<TextInput*>(view); }

}  // namespace pellox::ui
