// Puts the search results' map screens and the point-detail screens into the screen
// factory (the app shell calls it once at start-up).
#pragma once

void registerSearchMapScreens();
