/*
 * Builds the alert's single text field once, in the constructor, and acts as that field's
 * delegate. Edits are copied into m_text as they happen, and text() takes a fresh copy when asked.
 */
#include "screens/widgets/Actor_TextField_Dialog.h"

#include "platform/ui/Button.h"

using namespace pellox::ui;

namespace {
// With its left inset of 11 the field ends at 273.
constexpr double kFieldWidth = 262;
constexpr double kFieldHeight = 30;
}  // namespace

Actor_TextField_Dialog::Actor_TextField_Dialog(const std::string& title, const std::string& message,
                                               AlertViewDelegate* delegate, const std::string& cancelButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles)
    : AlertView(title, message, delegate, cancelButtonTitle, otherButtonTitles) {
    init();
}

// Runs from the constructor, when m_secure still has its default of false; setSecureTextEntry
// changes the finished field later.
void Actor_TextField_Dialog::init() {
    m_textField = std::make_shared<TextField>(Rect(11, 0, kFieldWidth, kFieldHeight));
    m_textField->setName("m_textField");
    m_textField->setBorderStyle(TextBorderStyle::RoundedRect);
    m_textField->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_textField->setReturnKeyType(ReturnKeyType::Done);
    m_textField->setBackgroundColor(Color{1, 1, 1, 1});
    m_textField->setSecureTextEntry(m_secure);
    m_textField->setDelegate(this);
    m_textField->addTarget(ControlEvent::EditingChanged, [this] { textFieldChanged(); });
    setContentView(m_textField);
}

void Actor_TextField_Dialog::show() {
    AlertView::show();
    // Comes after the alert is shown, so that the field is already up when it asks for the
    // keyboard.
    m_textField->becomeFirstResponder();
}

std::string Actor_TextField_Dialog::text() {
    // Read from the field again, because m_text otherwise follows only the EditingChanged event.
    m_text = m_textField->textValue();
    return m_text;
}

void Actor_TextField_Dialog::setSecureTextEntry(bool secure) {
    m_secure = secure;
    if (m_textField) m_textField->setSecureTextEntry(secure);
}

bool Actor_TextField_Dialog::textFieldShouldReturn(TextField& field) {
    // Done only puts the keyboard away: the answer is a button's.
    field.resignFirstResponder();
    return true;
}

void Actor_TextField_Dialog::textFieldChanged() { m_text = m_textField->textValue(); }
