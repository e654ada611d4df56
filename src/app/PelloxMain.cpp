// The app: the phone window with the loading screen first. --tall: the 568-point screen;
// --window: on the display (offscreen otherwise).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/AppScreens.h"
#include "app/DataFolderLock.h"
#include "app/TarvaneAppDelegate.h"
#include "map/render/MapGLRender.h"
#include "platform/foundation/QuitSignals.h"
#include "platform/ui/Application.h"

namespace {

// Caught before the libraries' and the app's static initialisers run (a tenth of a second
// under the sanitizers): only the loader comes before.
[[gnu::used, gnu::section(".preinit_array")]] void (*const catchAtLoad)() = pellox::foundation::catchQuitSignals;

}  // namespace

int main(int argc, char** argv) {
    // Before anything else (done already at load; once): a quit signal at any moment ends
    // the app through its way out.
    pellox::foundation::catchQuitSignals();
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tall") == 0) pellox::ui::Screen::setTall(true);
        else if (std::strcmp(argv[i], "--window") == 0) window = true;
    }
    if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "pellox: no display to open the window on; running offscreen\n");
        window = false;
    }
    if (!window) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A second start on a data folder in use touches nothing there.
    const DataFolderClaim claim = App_ClaimDataFolder();
    if (claim.refused) return App_RefuseStart(argc, argv, window, claim);
    // The map's GL context and programs (the driver's loading is most of it) are made
    // while the application, the window, the loading screen and the engine come up.
    MapGLRender::Initance().prepareGLAhead();
    App_RegisterScreens();
    // The claim is not let go here: the stores still close after main returns, and the
    // process's end is what frees the folder for the next start.
    return pellox::ui::Application::run(argc, argv, std::make_unique<TarvaneAppDelegate>());
}
