// What a text input asks of the keyboard: its layout, its return key, and how typed text
// is treated. The keyboard simulator draws and types with these.
#pragma once

#include <string>

namespace pellox::ui {

enum class KeyboardType { Default, NumberPad, EmailAddress, DecimalPad, PhonePad, URL };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };
enum class AutocapitalizationType { None, Words, Sentences, AllCharacters };

struct TextInputTraits {
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool secureTextEntry = false;
    // The return key is disabled while the text is empty.
    bool enablesReturnKeyAutomatically = false;
    AutocapitalizationType autocapitalizationType = AutocapitalizationType::Sentences;
    bool autocorrection = true;
};

// Whether the keyboard of that type has a key (or an input method) for the character
// (one UTF-8 sequence): the number pads type digits only, the decimal pad also the point,
// the phone pad also "+*#".
bool keyboardCanType(KeyboardType type, const std::string& character);
// The pads have no return key.
bool keyboardHasReturnKey(KeyboardType type);
// The return key's caption ("换行", "完成", "下一项", "搜索", ...).
std::string returnKeyTitle(ReturnKeyType type);

}  // namespace pellox::ui
