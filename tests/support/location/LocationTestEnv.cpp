/*
 * Gives each location test an application object, a manual clock at zero and no location source,
 * and drops the source and resets the clock afterwards.
 */
#include "location/LocationTestEnv.h"

#include <QCoreApplication>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"

namespace locationtest {

void ensureEventLoop() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    // Left alive until the process ends; argc and argv are static because QCoreApplication keeps
    // referring to them.
    new QCoreApplication(argc, argv);
}

void LocationTest::SetUp() {
    ensureEventLoop();
    pellox::foundation::UiClock::shared().setManual(true);
    pellox::foundation::UiClock::shared().reset();
    pellox::location::LocationManager::setSource(nullptr);
    pellox::foundation::settleMainQueue();
}

void LocationTest::TearDown() {
    pellox::location::LocationManager::setSource(nullptr);
    pellox::foundation::settleMainQueue();
    pellox::foundation::UiClock::shared().reset();
}

}  // namespace locationtest
