// The letter keyboards' 123 key turns them to the digits and common signs, #+= from there to
// the other signs, and ABC back to the letters, so that a password or a mail with digits
// is typed on the keys alone; each input starts on the letters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/text/KeyboardLayout.h"
#include "platform/ui/text/TextField.h"
#include "ui/UiHarness.h"

namespace pellox::ui {
namespace {

class KeyboardLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        View& root = h.startPlainScreen();
        for (double y : {10.0, 50.0}) {
            auto f = std::make_shared<TextField>(Rect(10, y, 300, 31));
            f->setAutocapitalizationType(AutocapitalizationType::None);
            root.addSubview(f);
            fields.push_back(f);
        }
        h.settle();
    }
    // Taps the keys in turn; the first that is not on the keyboard as it shows then fails.
    ::testing::AssertionResult tapKeys(const std::vector<std::string>& captions) {
        for (const std::string& c : captions) {
            if (!h.tapKeyboardKey(c)) return ::testing::AssertionFailure() << "no key " << c;
        }
        return ::testing::AssertionSuccess();
    }

    test::UiHarness h;
    std::vector<std::shared_ptr<TextField>> fields;
};

TEST_F(KeyboardLayersTest, DigitsAndSignsAreTypedOnTheKeysOfEveryLetterKeyboard) {
    struct Case {
        const char* what;
        KeyboardType type;
        bool secure;
        std::vector<std::string> keys;
        const char* typed;
    };
    const Case cases[] = {
        {"a password", KeyboardType::Default, true,
         {"p", "w", "123", "2", "0", "#+=", "%", "123", "9", "-", "ABC", "⇧", "K", "x"}, "pw20%9-Kx"},
        {"a mail", KeyboardType::EmailAddress, false,
         {"l", "i", "123", "2", "0", "ABC", "@", "q", "q", ".", "c", "o", "m"}, "li20@qq.com"},
        {"a web address", KeyboardType::URL, false, {"w", "123", "8", "0", "#+=", "~", "ABC", "/", "x"}, "w80~/x"},
        {"a text with signs", KeyboardType::Default, false,
         {"123", "(", "1", ")", "$", "&", "\"", "#+=", "[", "]", "¥", "\\", "ABC", "空格", "a"}, "(1)$&\"[]¥\\ a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextField& field = *fields[0];
        field.setText("");
        field.setKeyboardType(c.type);
        field.setSecureTextEntry(c.secure);
        ASSERT_TRUE(h.tap(field));
        h.advance(kKeyboardAnimationMs);
        EXPECT_TRUE(tapKeys(c.keys));
        EXPECT_EQ(c.typed, field.textValue());
        h.window().endEditing(true);
        h.settle();
    }
}

// Up again, or on another input, the keyboard shows its letters unshifted.
TEST_F(KeyboardLayersTest, EachInputStartsOnTheLetters) {
    ASSERT_TRUE(h.tap(*fields[0]));
    ASSERT_TRUE(tapKeys({"123", "#+="}));
    ASSERT_TRUE(h.tap(*fields[1]));
    EXPECT_TRUE(tapKeys({"q"}));
    ASSERT_TRUE(tapKeys({"⇧", "123"}));
    ASSERT_TRUE(h.tapKeyboardCloseKey());
    ASSERT_FALSE(Keyboard::isVisible(h.window()));
    ASSERT_TRUE(h.tap(*fields[1]));
    h.advance(kKeyboardAnimationMs);
    EXPECT_TRUE(tapKeys({"w"}));
    EXPECT_EQ("", fields[0]->textValue());
    EXPECT_EQ("qw", fields[1]->textValue());
}

// Each layer of each keyboard on every width: its keys inside the keyboard and clear of each
// other, the digits all on one layer, a way to every layer and back to the letters.
TEST(KeyboardLayerLayoutTest, EveryLayerHasItsKeysClearOfEachOtherAndAWayBack) {
    const Size sizes[] = {{320, kKeyboardHeightPortrait}, {480, kKeyboardHeightLandscape}, {568, kKeyboardHeightLandscape}};
    for (const Size& size : sizes) {
        for (KeyboardType type : {KeyboardType::Default, KeyboardType::EmailAddress, KeyboardType::URL}) {
            TextInputTraits traits;
            traits.keyboardType = type;
            std::vector<KeyboardLayer> reached;
            for (KeyboardLayer layer : {KeyboardLayer::Letters, KeyboardLayer::Numbers, KeyboardLayer::Symbols}) {
                SCOPED_TRACE(std::to_string(size.width) + " type " + std::to_string(static_cast<int>(type)) + " layer " +
                             std::to_string(static_cast<int>(layer)));
                const auto keys = keyboardKeys(size, traits, false, layer);
                std::string digits;
                for (size_t i = 0; i < keys.size(); ++i) {
                    const KeyboardKey& k = keys[i];
                    EXPECT_TRUE(rectContainsRect(Rect(0, 0, size.width, size.height), k.frame)) << k.label;
                    EXPECT_GE(k.frame.size.width, 24) << k.label << ": a finger's width";
                    for (size_t j = i + 1; j < keys.size(); ++j)
                        EXPECT_FALSE(rectsOverlap(k.frame, keys[j].frame)) << k.label << " and " << keys[j].label;
                    if (k.kind == KeyboardKey::Kind::Layer) reached.push_back(k.layer);
                    if (k.input.size() == 1 && k.input[0] >= '0' && k.input[0] <= '9') digits += k.input;
                }
                EXPECT_EQ(layer == KeyboardLayer::Numbers ? "1234567890" : "", digits);
            }
            EXPECT_EQ((std::vector<KeyboardLayer>{KeyboardLayer::Numbers, KeyboardLayer::Symbols, KeyboardLayer::Letters,
                                                  KeyboardLayer::Numbers, KeyboardLayer::Letters}),
                      reached);
        }
    }
}

}  // namespace
}  // namespace pellox::ui
