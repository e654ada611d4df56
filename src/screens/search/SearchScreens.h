// Puts the search screens of this library into the screen factory (the app shell calls
// it once at start-up).
#pragma once

void registerSearchScreens();
