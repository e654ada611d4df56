/*
 * Keeps heading updates running only while some input asks for them. A setter stores its value
 * under the lock, lets go of it and then calls upDataGyroState, which locks the same non-recursive
 * mutex, so calling it with the lock held would deadlock. The provider is called only when the
 * wanted state flips.
 */
#include "matching/location/GyroManage.h"

#include "matching/location/LocationProvider.h"
#include "platform/foundation/RunLoop.h"

GyroManage& GyroManage::Instance() {
    static GyroManage* manager = new GyroManage(LocationProvider::GetInstance());
    return *manager;
}

void GyroManage::setCarModel(int matchType) {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (curCarModle == matchType) return;
        curCarModle = matchType;
    }
    upDataGyroState();
}

void GyroManage::setScreenState(uint8_t on) {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (bScreenState == on) return;
        bScreenState = on;
    }
    upDataGyroState();
}

void GyroManage::setCompassState(uint8_t shown) {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (bIsCompass == shown) return;
        bIsCompass = shown;
    }
    upDataGyroState();
}

void GyroManage::upDataGyroState() {
    bool start = false, stop = false;
    {
        std::lock_guard<std::mutex> g(lock_);
        // With the initial values (screen 1, model 1, compass 0) this is true and matches
        // bGyroState, so nothing happens; setCarModel(0) makes it false and one stop is handed on.
        const bool wanted = bIsCompass != 0 || (bScreenState != 0 && curCarModle != 0);
        if (wanted && !bGyroState) {
            bGyroState = 1;
            start = true;
        } else if (!wanted && bGyroState) {
            bGyroState = 0;
            stop = true;
        }
    }
    if (start) startGyro();
    if (stop) stopGyro();
}

void GyroManage::startGyro() {
    // The task holds the provider's address, so the provider must outlive it.
    LocationProvider* provider = &provider_;
    pellox::foundation::performOnMainThread([provider] { provider->StartGyro(); });
}

void GyroManage::stopGyro() {
    LocationProvider* provider = &provider_;
    pellox::foundation::performOnMainThread([provider] { provider->StopGyro(); });
}

bool GyroManage::gyroState() const {
    std::lock_guard<std::mutex> g(lock_);
    return bGyroState != 0;
}
