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
// The content services' events no longer reach the engine (a step of the way out, registered
// by the start, after the services' own, which join their report and fetch threads).
void App_StopContentServices();
