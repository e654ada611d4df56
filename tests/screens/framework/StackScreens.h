// Plain screens for the stack's tests (one of them turns), a guard that registers them with
// the screen factory under a class name for one test, and the button titles of a dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/ModalPanel.h"
#include "screens/framework/Cell.h"
#include "screens/framework/CellFactory.h"

namespace pellox::test {

// A plain screen; each N is a class of its own.
template <int N>
class PlainCell : public Cell {};
// A screen class derived from another.
template <int N>
class DerivedCell : public PlainCell<N> {};
// A plain screen that turns, as the guidance does: the screens opened over it keep the
// orientation it left.
class TurningPlainCell : public Cell {
  public:
    int supportedUIRotate() override { return ui::kOrientationMaskAllButUpsideDown; }
};

class RegisteredCells {
  public:
    RegisteredCells() = default;
    RegisteredCells(const RegisteredCells&) = delete;
    RegisteredCells& operator=(const RegisteredCells&) = delete;
    ~RegisteredCells() {
        for (const auto& name : names_) CellFactory::Instance().remove(name);
    }
    template <typename T>
    RegisteredCells& add(const std::string& name) {
        CellFactory::Instance().registerCell<T>(name);
        names_.push_back(name);
        return *this;
    }

  private:
    std::vector<std::string> names_;
};

inline std::vector<std::string> buttonTitles(const ui::ModalPanel& panel) {
    std::vector<std::string> titles;
    for (int i = 0; i < panel.numberOfButtons(); ++i) titles.push_back(panel.buttonTitleAtIndex(i));
    return titles;
}

}  // namespace pellox::test
