#include "location/LocationTestEnv.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"

namespace locationtest {

void ensureEventLoop() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

uint16_t unusedLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    return ntohs(addr.sin_port);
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
