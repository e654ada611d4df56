/*
 * Lays out the on-screen keyboard as a flat list of keys, finds the key under a point and paints
 * the list. Hit testing and painting both read the frames in that list, so a tap matches what is
 * seen as long as the same list serves both. Keyboard types without a return key get a pad of
 * three columns; the others get four rows that depend on the layer. Nothing is kept between calls:
 * the caller holds the shift and layer state and asks for a new list when either changes.
 */
#include "platform/ui/text/KeyboardLayout.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/text/Utf8.h"

namespace pellox::ui {
namespace {

// Taken off each side of a key's cell, so neighbours stand 6 apart and a point between them hits
// no key.
constexpr double kKeyGap = 3;
constexpr const char* kCloseTitle = "完成";

// The key has no input and an inactive kind; lowersKeyboard alone marks it. An empty label makes
// drawKeyboard paint the glyph instead of text.
KeyboardKey closeKey(const Rect& frame, const std::string& label) {
    KeyboardKey k{frame, label, "", KeyboardKey::Kind::Inactive};
    k.lowersKeyboard = true;
    return k;
}

// A small keyboard above a chevron pointing down, in the ink of the key's caption.
void drawCloseGlyph(Canvas& c, const Rect& key, const Color& ink) {
    // The glyph has a fixed size around the key's centre, 18 wide and about 16.5 high, and does
    // not scale with the key.
    const double cx = key.origin.x + key.size.width / 2, cy = key.origin.y + key.size.height / 2;
    const Rect body(cx - 9, cy - 9, 18, 11);
    c.strokeRoundedRect(body, 2, ink, 1.2);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 4; ++col) c.fillRect(Rect(cx - 6.8 + 4 * col, cy - 7 + 3 * row, 1.6, 1.6), ink);
    }
    c.fillRect(Rect(cx - 4, cy - 1.2, 8, 1.4), ink);
    c.drawPolyline({{cx - 4, cy + 4}, {cx, cy + 7.5}, {cx + 4, cy + 4}}, ink, 1.5);
}

KeyboardKey layerKey(const Rect& frame, const std::string& label, KeyboardLayer to) {
    KeyboardKey k{frame, label, "", KeyboardKey::Kind::Layer};
    k.layer = to;
    return k;
}

// x, y, w and h describe whole cells; the gap is taken off inside each one.
void addRow(std::vector<KeyboardKey>& keys, const std::string& letters, double x, double y, double w, double h,
            bool shifted) {
    // Split by character, not byte, so that a sign such as "€" makes one key.
    for (const std::string& c : utf8Characters(letters)) {
        // Only single-byte characters are raised to capitals. The result is both caption and
        // input, so a key types what it shows.
        const std::string shown = shifted && c.size() == 1 ? std::string(1, char(std::toupper(c[0]))) : c;
        keys.push_back({Rect(x + kKeyGap, y + kKeyGap, w - 2 * kKeyGap, h - 2 * kKeyGap), shown, shown});
        x += w;
    }
}

}  // namespace

std::vector<KeyboardKey> keyboardKeys(const Size& size, const TextInputTraits& traits, bool shifted,
                                      KeyboardLayer layer) {
    std::vector<KeyboardKey> keys;
    const double W = size.width, H = size.height;
    if (!keyboardHasReturnKey(traits.keyboardType)) {
        // The pads: three columns of four rows. The close key takes the blank key left of
        // 0; on a pad that types a point or "+" there, the two share it.
        const double w = W / 3, h = H / 4;
        const std::string extra = traits.keyboardType == KeyboardType::DecimalPad ? "."
                                  : traits.keyboardType == KeyboardType::PhonePad ? "+"
                                                                                  : "";
        const char* labels[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "", "0", ""};
        // Cells run left to right, then down: 9 is the bottom left, 10 the "0", 11 the bottom
        // right. The empty labels at 9 and 11 are not used.
        for (int i = 0; i < 12; ++i) {
            const Rect f(w * (i % 3) + kKeyGap, h * (i / 3) + kKeyGap, w - 2 * kKeyGap, h - 2 * kKeyGap);
            if (i == 11) {
                keys.push_back({f, "⌫", "", KeyboardKey::Kind::Delete});
            } else if (i == 9 && extra.empty()) {
                keys.push_back(closeKey(f, kCloseTitle));
            } else if (i == 9) {
                // On a pad 320 wide a cell is about 106.7, so each half is 53.3 and each key in it
                // 47.3.
                const double half = w / 2;
                keys.push_back({Rect(kKeyGap, f.origin.y, half - 2 * kKeyGap, f.size.height), extra, extra});
                keys.push_back(closeKey(Rect(half + kKeyGap, f.origin.y, half - 2 * kKeyGap, f.size.height), kCloseTitle));
            } else {
                keys.push_back({f, labels[i], labels[i]});
            }
        }
        return keys;
    }
    // Widths count in tenths of the keyboard. At 320 a cell is 32, and the nine letters of the
    // second row run from 16 to 304, centred.
    const double w = W / 10, h = H / 4;
    const Rect leftOfThird(kKeyGap, 2 * h + kKeyGap, w * 1.4 - 2 * kKeyGap, h - 2 * kKeyGap);
    if (layer == KeyboardLayer::Letters) {
        addRow(keys, "qwertyuiop", 0, 0, w, h, shifted);
        addRow(keys, "asdfghjkl", w / 2, h, w, h, shifted);
        keys.push_back({leftOfThird, "⇧", "", KeyboardKey::Kind::Shift});
        addRow(keys, "zxcvbnm", w * 1.5, 2 * h, w, h, shifted);
    } else {
        // As on the phone: digits over their common signs, or the rarer signs; the third
        // row's punctuation is on both, its wider keys between the layer key and delete.
        const bool numbers = layer == KeyboardLayer::Numbers;
        addRow(keys, numbers ? "1234567890" : "[]{}#%^*+=", 0, 0, w, h, false);
        addRow(keys, numbers ? "-/:;()$&@\"" : "_\\|~<>€£¥•", 0, h, w, h, false);
        keys.push_back(layerKey(leftOfThird, numbers ? "#+=" : "123",
                                numbers ? KeyboardLayer::Symbols : KeyboardLayer::Numbers));
        // Five keys of 1.4 cells cover 7 cells, the same stretch as the seven letters of the other
        // layer.
        addRow(keys, ".,?!'", w * 1.5, 2 * h, w * 1.4, h, false);
    }
    keys.push_back({Rect(W - w * 1.4 + kKeyGap, 2 * h + kKeyGap, w * 1.4 - 2 * kKeyGap, h - 2 * kKeyGap), "⌫", "",
                    KeyboardKey::Kind::Delete});
    const double y = 3 * h + kKeyGap, kh = h - 2 * kKeyGap;
    const double side = w * 2.5;
    const Rect layerFrame(kKeyGap, y, w * 1.25 - 2 * kKeyGap, kh);
    if (layer == KeyboardLayer::Letters) keys.push_back(layerKey(layerFrame, "123", KeyboardLayer::Numbers));
    else keys.push_back(layerKey(layerFrame, "ABC", KeyboardLayer::Letters));
    // Too narrow for a caption: drawn as a keyboard going down.
    keys.push_back(closeKey(Rect(w * 1.25 + kKeyGap, y, w - 2 * kKeyGap, kh), ""));
    // The bottom row adds up to ten cells: layer key 1.25, close key 1, space 5.25, return 2.5. At
    // 320 the space cell starts at 72 and is 168 wide; with the two extra keys it starts at 136
    // and is 104 wide.
    double x = w * 2.25;
    double spaceWidth = W - x - side;
    if (traits.keyboardType == KeyboardType::EmailAddress || traits.keyboardType == KeyboardType::URL) {
        const std::string a = traits.keyboardType == KeyboardType::EmailAddress ? "@" : "/";
        keys.push_back({Rect(x + kKeyGap, y, w - 2 * kKeyGap, kh), a, a});
        keys.push_back({Rect(x + w + kKeyGap, y, w - 2 * kKeyGap, kh), ".", "."});
        x += 2 * w;
        spaceWidth -= 2 * w;
    }
    // The caption means "space". The kind stays Character, so drawKeyboard knows this key by its
    // input.
    keys.push_back({Rect(x + kKeyGap, y, spaceWidth - 2 * kKeyGap, kh), "空格", " "});
    keys.push_back({Rect(W - side + kKeyGap, y, side - 2 * kKeyGap, kh), returnKeyTitle(traits.returnKeyType), "\n",
                    KeyboardKey::Kind::Return});
    return keys;
}

// The index holds only for the list passed in; another layer or keyboard type orders its keys
// differently.
int keyboardKeyAt(const std::vector<KeyboardKey>& keys, const Point& p) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (rectContainsPoint(keys[i].frame, p)) return static_cast<int>(i);
    }
    return -1;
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
        // A shadow: the same shape one lower, painted first so that the face leaves only its
        // bottom edge showing.
        c.fillRoundedRect(Rect(k.frame.origin.x, k.frame.origin.y + 1, k.frame.size.width, k.frame.size.height),
                          5, grayColor(0.45f, 0.6f));
        c.fillRoundedRect(k.frame, 5, face);
        if (k.lowersKeyboard && k.label.empty()) {
            drawCloseGlyph(c, k.frame, ink);
        } else if (!k.label.empty()) {
            // Counts characters, not bytes: "⌫" takes three bytes but is one character and gets
            // 20, while "123" gets 14.
            const double fontSize = utf8Length(k.label) > 1 ? 14 : 20;
            c.drawText(k.label, k.frame, Font::systemFont(fontSize), ink, TextAlignment::Center, 1);
        }
    }
}

}  // namespace pellox::ui
