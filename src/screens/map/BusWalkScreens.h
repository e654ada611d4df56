// Puts the bus and walk result lists and their follow-up maps into the screen factory
// (the app shell calls it once at start-up).
#pragma once

void registerBusWalkScreens();
