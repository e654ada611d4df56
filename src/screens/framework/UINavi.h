// The application's navigation controller: it rotates as its top screen allows.
#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

class UINavi : public pellox::ui::NavigationController {
  public:
    explicit UINavi(std::shared_ptr<pellox::ui::ViewController> root = nullptr)
        : NavigationController(std::move(root)) {}

    int supportedInterfaceOrientations() override;
    bool shouldAutorotate() override;
};
