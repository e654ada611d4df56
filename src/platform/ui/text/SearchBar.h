// A search bar: a rounded field with a magnifier, an optional "取消" button, and a
// delegate told of editing, of every change of the text and of the search key (the
// keyboard's return key, captioned "搜索" and disabled while the text is empty). The bar
// passes the keyboard focus to its field.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/controls/BarStyle.h"
#include "platform/ui/text/TextBuffer.h"
#include "platform/ui/text/TextInputTraits.h"

namespace pellox::ui {

class Button;
class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& /*bar*/) {}
    virtual bool searchBarShouldEndEditing(SearchBar& /*bar*/) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& /*bar*/) {}
    // Each change the user makes (not a text set by code).
    virtual void searchBar_textDidChange(SearchBar& /*bar*/, const std::string& /*text*/) {}
    virtual bool searchBar_shouldChangeTextInRange_replacementText(SearchBar& /*bar*/, TextRange /*range*/,
                                                                   const std::string& /*text*/) {
        return true;
    }
    virtual void searchBarSearchButtonClicked(SearchBar& /*bar*/) {}
    virtual void searchBarCancelButtonClicked(SearchBar& /*bar*/) {}
};

inline constexpr double kSearchBarHeight = 44.0;

class SearchBar : public View {
public:
    explicit SearchBar(const Rect& frame = {});
    ~SearchBar() override;

    std::string textValue() const;
    void setText(const std::string& text);  // no delegate call
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton_animated(bool shows, bool animated);
    BarStyle barStyle() const { return style_; }
    void setBarStyle(BarStyle style);
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    KeyboardType keyboardType() const;
    void setKeyboardType(KeyboardType type);
    SearchBarDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }  // not owned

    // The inner field and the cancel button (tests tap them).
    TextField& textField() const { return *field_; }
    Button* cancelButton() const { return cancel_.get(); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    void layoutSubviews() override;
    Size sizeThatFits(const Size& size) const override { return {size.width > 0 ? size.width : 320, kSearchBarHeight}; }
    std::string className() const override { return "SearchBar"; }
    std::string text() const override { return textValue(); }

    struct Bridge;

protected:
    void drawContent(Canvas& canvas) override;

private:
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::unique_ptr<Bridge> bridge_;
    SearchBarDelegate* delegate_ = nullptr;
    bool showsCancel_ = false;
    BarStyle style_ = BarStyle::Default;
    Color tint_ = Color::rgb(0xB8C1CC);
};

}  // namespace pellox::ui
