// A row of a table: a content view with a title label, a detail label (by style) and an
// image, an accessory at the right (disclosure mark, detail button, check mark or a view
// of the screen's own), the selected and highlighted looks, indentation, and in edit mode
// the editing control and the delete confirmation. Cells are handed out again through
// their reuse identifier.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/table/TableViewProtocols.h"

namespace pellox::ui {

class Button;
class ImageView;
class TableView;

enum class TableViewCellStyle { Default, Value1, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };

class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier);
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Screens add their own views to the content view; it moves over in edit mode.
    View* contentView() const { return content_.get(); }
    Label* textLabel() const { return textLabel_.get(); }
    // Null in the default style.
    Label* detailTextLabel() const { return detailLabel_.get(); }
    ImageView* imageView() const { return imageView_.get(); }

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of the screen's own shown instead of the accessory type.
    View* accessoryView() const { return accessoryView_.get(); }
    void setAccessoryView(std::shared_ptr<View> view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    void setSelected_animated(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted_animated(bool highlighted, bool animated);

    int indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int level);
    double indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(double width);

    // Views shown behind the content, normally and while selected (instead of the
    // built-in looks).
    View* backgroundView() const { return backgroundView_.get(); }
    void setBackgroundView(std::shared_ptr<View> view);
    View* selectedBackgroundView() const { return selectedBackgroundView_.get(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isEditing() const { return editing_; }
    void setEditing_animated(bool editing, bool animated);
    bool showingDeleteConfirmation() const { return deleteTitle_.has_value(); }
    // The editing control (minus, plus or selection circle) and the delete confirmation
    // button (tests tap them).
    Button* editingControl() const { return editingControl_.get(); }
    Button* deleteConfirmationButton() const { return deleteButton_.get(); }
    Button* accessoryButton() const { return detailButton_.get(); }

    // Called before the table hands the cell out again: back to a plain state.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    std::string className() const override { return "TableViewCell"; }
    std::string text() const override { return textLabel_->textValue(); }

protected:
    void drawContent(Canvas& canvas) override;
    void drawOverlay(Canvas& canvas) override;

private:
    friend class TableView;
    enum class GroupPosition { None, Single, Top, Middle, Bottom };
    // Set by the table at each layout.
    void setTableLook(GroupPosition position, const Color& separator);
    void setEditingStyle(TableViewCellEditingStyle style, bool indent);
    void showDeleteConfirmation(const std::string& title);
    void hideDeleteConfirmation();
    void updateHighlight();
    bool selectsAmongSeveral() const;
    TableView* table() const;
    double accessoryWidth() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> content_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> accessoryMark_;  // the drawn disclosure mark or check mark
    std::shared_ptr<Button> detailButton_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    bool selected_ = false;
    bool highlighted_ = false;
    int indentationLevel_ = 0;
    double indentationWidth_ = 10;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    bool editing_ = false;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::Delete;
    bool indentWhileEditing_ = true;
    std::optional<std::string> deleteTitle_;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<Button> deleteButton_;
    GroupPosition group_ = GroupPosition::None;
    Color separator_ = clearColor();
};

}  // namespace pellox::ui
