// Wheels of rows side by side, one per component, each stopping with a row in the middle
// band. The data source gives the counts, the delegate the titles and widths and hears
// which row the user turned a wheel to; rows chosen by code are not reported.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pellox::ui {

class PickerView;
class PickerWheel;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int pickerView_numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string pickerView_titleForRow_forComponent(PickerView& /*picker*/, int /*row*/, int /*component*/) {
        return {};
    }
    // Negative: an equal share of the width.
    virtual double pickerView_widthForComponent(PickerView& /*picker*/, int /*component*/) { return -1; }
    virtual double pickerView_rowHeightForComponent(PickerView& /*picker*/, int /*component*/) { return -1; }
    virtual void pickerView_didSelectRow_inComponent(PickerView& /*picker*/, int /*row*/, int /*component*/) {}
};

inline constexpr double kPickerHeight = 216.0;
inline constexpr double kPickerRowHeight = 44.0;

class PickerView : public View {
public:
    // Always 216 points high.
    explicit PickerView(const Rect& frame = {});
    ~PickerView() override;

    PickerViewDataSource* dataSource() const { return dataSource_; }
    void setDataSource(PickerViewDataSource* source);  // not owned
    PickerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(PickerViewDelegate* delegate);  // not owned
    bool showsSelectionIndicator() const { return showsIndicator_; }
    void setShowsSelectionIndicator(bool shows);

    void reloadAllComponents();
    void reloadComponent(int component);
    int numberOfComponents() const { return static_cast<int>(wheels_.size()); }
    int numberOfRowsInComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    void selectRow_inComponent_animated(int row, int component, bool animated);
    // The wheel of a component (tests turn it).
    View* viewForComponent(int component) const;

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "PickerView"; }
    std::string text() const override;

protected:
    void drawContent(Canvas& canvas) override;
    void drawOverlay(Canvas& canvas) override;

private:
    std::string titleFor(int row, int component);
    void chosen(int row, int component);
    PickerViewDataSource* dataSource_ = nullptr;
    PickerViewDelegate* delegate_ = nullptr;
    bool showsIndicator_ = true;
    std::vector<std::shared_ptr<PickerWheel>> wheels_;
};

}  // namespace pellox::ui
