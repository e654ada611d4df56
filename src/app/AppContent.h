// The content services in the app: their links to the device and the engine, the run's
// report and the first message fetch once the engine has started, the pushed codes handed
// to them, and their threads stopped on the way out.
#pragma once

#include <cstdint>

// Once the engine runs: the links, the device's push subscription, the run's usage
// report, the advertisement refresh and the first fetch of pushed messages.
void App_StartContentServices();
// Hands a pushed event (0x4010 new message, 0x400F staff reply) to its service on the main
// thread; nothing before the services started. The engine's event callback calls it.
void App_HandContentEvent(uint16_t eventId);
// The app goes to the background: the run's use record is kept.
void App_SaveContentUseTime();
// Waits for the services' report and fetch threads (before the network goes).
void App_StopContentServices();
