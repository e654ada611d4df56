/*
 * Common behaviour for screens that hide the navigation bar and edit text. A numeric type selects
 * the keyboard of a new field, and fitsLimit judges a proposed edit from the text as it was before
 * the change.
 */
#include "screens/framework/CellFamilies.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/Utf8.h"

using pellox::ui::KeyboardType;

void Cell_Set_Base::viewWillAppear(bool animated) {
    Cell::viewWillAppear(animated);
    // Repeated on each appearance, as another screen may have shown the bar meanwhile. A screen
    // outside a navigation controller skips it.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden_animated(true, false);
}

std::shared_ptr<pellox::ui::TextField> Cell_Set_Base::textFieldWithType_placeholder(int type,
                                                                                  const std::string& placeholder) {
    auto field = std::make_shared<pellox::ui::TextField>();
    field->setAutoresizingMask(pellox::ui::kFlexibleWidth);
    field->setClearButtonMode(pellox::ui::TextFieldViewMode::WhileEditing);
    field->setReturnKeyType(pellox::ui::ReturnKeyType::Done);
    field->setTextAlignment(pellox::ui::TextAlignment::Left);
    field->setAutocapitalizationType(pellox::ui::AutocapitalizationType::None);
    field->setPlaceholder(placeholder);
    // Only type 2 hides what is typed. A type not listed keeps the field's own default keyboard.
    switch (type) {
        case 0:
        case 4:
            field->setKeyboardType(KeyboardType::Default);
            break;
        case 1:
        case 5:
        case 6:
            field->setKeyboardType(KeyboardType::NumberPad);
            break;
        case 2:
            field->setKeyboardType(KeyboardType::Default);
            field->setSecureTextEntry(true);
            break;
        case 3:
            field->setKeyboardType(KeyboardType::EmailAddress);
            break;
        default:
            break;
    }
    return field;
}

bool Cell_Set_Base::fitsLimit(const pellox::ui::TextField& field, pellox::ui::TextRange range,
                              const std::string& replacement, size_t most) {
    // Deletions pass even when the text is already over the limit, so it can still be shortened.
    if (replacement.empty()) return true;
    const size_t length = static_cast<size_t>(pellox::ui::utf8Length(field.textValue()));
    // With a limit of 10 and 10 characters present, plain insertion is refused, but replacing a
    // selection that starts at 3 is allowed.
    return (length < most || range.length > 0) && static_cast<size_t>(range.location) < most;
}
