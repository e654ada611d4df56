#include "platform/ui/text/KeyboardLayout.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

constexpr double kKeyGap = 3;

void addRow(std::vector<KeyboardKey>& keys, const std::string& letters, double x, double y, double w, double h,
            bool shifted) {
    for (const std::string& c : utf8Characters(letters)) {
        const std::string shown = shifted && c.size() == 1 ? std::string(1, char(std::toupper(c[0]))) : c;
        keys.push_back({Rect(x + kKeyGap, y + kKeyGap, w - 2 * kKeyGap, h - 2 * kKeyGap), shown, shown});
        x += w;
    }
}

}  // namespace

std::vector<KeyboardKey> keyboardKeys(const Size& size, const TextInputTraits& traits, bool shifted) {
    std::vector<KeyboardKey> keys;
    const double W = size.width, H = size.height;
    if (!keyboardHasReturnKey(traits.keyboardType)) {
        // The pads: three columns of four rows.
        const double w = W / 3, h = H / 4;
        const std::string extra = traits.keyboardType == KeyboardType::DecimalPad ? "."
                                  : traits.keyboardType == KeyboardType::PhonePad ? "+"
                                                                                  : "";
        const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
        for (int i = 0; i < 12; ++i) {
            const Rect f(w * (i % 3) + kKeyGap, h * (i / 3) + kKeyGap, w - 2 * kKeyGap, h - 2 * kKeyGap);
            if (i == 11) keys.push_back({f, "⌫", "", KeyboardKey::Kind::Delete});
            else if (i == 9) keys.push_back({f, extra, extra, extra.empty() ? KeyboardKey::Kind::Inactive : KeyboardKey::Kind::Character});
            else keys.push_back({f, labels[i], labels[i]});
        }
        return keys;
    }
    const double w = W / 10, h = H / 4;
    addRow(keys, "qwertyuiop", 0, 0, w, h, shifted);
    addRow(keys, "asdfghjkl", w / 2, h, w, h, shifted);
    keys.push_back({Rect(kKeyGap, 2 * h + kKeyGap, w * 1.4 - 2 * kKeyGap, h - 2 * kKeyGap), "⇧", "", KeyboardKey::Kind::Shift});
    addRow(keys, "zxcvbnm", w * 1.5, 2 * h, w, h, shifted);
    keys.push_back({Rect(W - w * 1.4 + kKeyGap, 2 * h + kKeyGap, w * 1.4 - 2 * kKeyGap, h - 2 * kKeyGap), "⌫", "",
                    KeyboardKey::Kind::Delete});
    const double y = 3 * h + kKeyGap, kh = h - 2 * kKeyGap;
    const double side = w * 2.5;
    keys.push_back({Rect(kKeyGap, y, w * 1.25 - 2 * kKeyGap, kh), "123", "", KeyboardKey::Kind::Inactive});
    double x = w * 1.25;
    double spaceWidth = W - x - side;
    if (traits.keyboardType == KeyboardType::EmailAddress || traits.keyboardType == KeyboardType::URL) {
        const std::string a = traits.keyboardType == KeyboardType::EmailAddress ? "@" : "/";
        keys.push_back({Rect(x + kKeyGap, y, w - 2 * kKeyGap, kh), a, a});
        keys.push_back({Rect(x + w + kKeyGap, y, w - 2 * kKeyGap, kh), ".", "."});
        x += 2 * w;
        spaceWidth -= 2 * w;
    }
    keys.push_back({Rect(x + kKeyGap, y, spaceWidth - 2 * kKeyGap, kh), "空格", " "});
    keys.push_back({Rect(W - side + kKeyGap, y, side - 2 * kKeyGap, kh), returnKeyTitle(traits.returnKeyType), "\n",
                    KeyboardKey::Kind::Return});
    return keys;
}

void drawKeyboard(Canvas& c, const Size& size, const std::vector<KeyboardKey>& keys, bool returnEnabled) {
    c.fillVerticalGradient(Rect(0, 0, size.width, size.height), Color::rgb(0xD1D4D9), Color::rgb(0xC1C5CC));
    for (const KeyboardKey& k : keys) {
        const bool special = k.kind != KeyboardKey::Kind::Character || k.input == " ";
        Color face = special ? Color::rgb(0xA9AFB9) : whiteColor();
        Color ink = blackColor();
        if (k.kind == KeyboardKey::Kind::Return) {
            face = returnEnabled ? Color::rgb(0x3D7BE0) : Color::rgb(0xA9AFB9);
            ink = returnEnabled ? whiteColor() : grayColor(0.45f);
        }
        c.fillRoundedRect(Rect(k.frame.origin.x, k.frame.origin.y + 1, k.frame.size.width, k.frame.size.height),
                          5, grayColor(0.45f, 0.6f));
        c.fillRoundedRect(k.frame, 5, face);
        if (!k.label.empty()) {
            const double fontSize = utf8Length(k.label) > 1 ? 14 : 20;
            c.drawText(k.label, k.frame, Font::systemFont(fontSize), ink, TextAlignment::Center, 1);
        }
    }
}

}  // namespace pellox::ui
