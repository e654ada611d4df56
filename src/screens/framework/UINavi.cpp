/*
 * Asks the screen on top of the stack for orientation and rotation, and falls back to the base
 * controller while the stack is empty.
 */
#include "screens/framework/UINavi.h"

int UINavi::supportedInterfaceOrientations() {
    pellox::ui::ViewController* top = topViewController();
    return top ? top->supportedInterfaceOrientations() : NavigationController::supportedInterfaceOrientations();
}

bool UINavi::shouldAutorotate() {
    pellox::ui::ViewController* top = topViewController();
    return top ? top->shouldAutorotate() : NavigationController::shouldAutorotate();
}
