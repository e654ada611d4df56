// The screens the loading screen hands over to and the ones they open, registered by
// class name; the app and its tour register the same.
#pragma once

void App_RegisterScreens();
