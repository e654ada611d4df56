// What the location provider tells or asks of the layers above it. Each is filled by the
// part that owns it when it comes up; an empty hook leaves its step out, except where
// noted.
#pragma once

#include <cstdint>
#include <functional>

struct LocationProviderHooks {
    // The vehicle cursor of the map facade: accuracy circle (metres) and compass heading
    // (degrees) (MapInterface::setUFOAccuracy and MapInterface::setUFOAngle).
    std::function<void(double metres)> setUFOAccuracy;
    std::function<void(float degrees)> setUFOAngle;
    // The screens' event bridge (UIEventSendAndBind::fireEvent).
    std::function<void(uint16_t eventId)> fireEvent;
    // The UI state's location flags (UILib_UIDef::getIsCellLoaction and setIsCellLoaction),
    // shared with the application delegate. Empty: the provider keeps them itself.
    std::function<int()> getLocationFlags;
    std::function<void(int flags)> setLocationFlags;
    // 1 while the application is in the background (UILib_UIDef::getIsInProsceniumState).
    // Empty: in the foreground.
    std::function<int()> isInBackground;
    // The status bar's interface orientation: 1 portrait, 2 upside down, 3 landscape
    // right, 4 landscape left. Empty: portrait.
    std::function<int()> interfaceOrientation;
    // The usage report stores this run's use time (UserRegister::saveUseTime).
    std::function<void()> saveUseTime;
    // Whether a simulated drive runs (SimulatorGuide::getSimulatorStatus is not 0).
    // Empty: none runs.
    std::function<bool()> simulatorRunning;
    // Settings int slot 0: 1 = stop GPS in the background. Empty: read from the settings store.
    std::function<int()> backgroundGpsOff;
};
