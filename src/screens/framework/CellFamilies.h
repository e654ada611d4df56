// Bases of the screen families: settings, account and favourites screens; search
// screens; route-detail screens.
#pragma once

#include <memory>
#include <string>

#include "screens/framework/Cell.h"

namespace pellox::ui {
class TextField;
struct TextRange;
}

class Cell_Set_Base : public Cell {
  public:
    // The appearance sequence, then the navigation bar hidden (not animated).
    void viewWillAppear(bool animated) override;

    // A new text field for a settings form: flexible width, clear button while editing,
    // return key "Done", left-aligned, no automatic capitals; keyboard and secure entry
    // by type (0 and 4 default, 1, 5 and 6 number pad, 2 secure, 3 e-mail; other types
    // leave the keyboard as it is).
    static std::shared_ptr<pellox::ui::TextField> textFieldWithType_placeholder(int type,
                                                                              const std::string& placeholder);
    // A form field of at most `most` characters: a change is taken while the text is
    // shorter (or a selection is replaced) and it starts before the limit; a deletion always.
    static bool fitsLimit(const pellox::ui::TextField& field, pellox::ui::TextRange range,
                          const std::string& replacement, size_t most);
};

class Cell_Src_Base : public Cell {};

class Cell_Rout_Base : public Cell {};
