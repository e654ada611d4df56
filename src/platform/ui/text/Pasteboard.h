// The general pasteboard: what copy puts and paste takes. On a real display it is the
// desktop's clipboard, so text moves between the app and other programs.
#pragma once

#include <string>

namespace pellox::ui {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    std::string string() const;
    bool hasString() const { return !string().empty(); }
    void setString(const std::string& text);
    // Tests: empty again.
    void reset() { text_.clear(); }

private:
    std::string text_;
};

}  // namespace pellox::ui
