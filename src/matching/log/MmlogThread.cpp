/*
 * Plays recorded fixes from a TCP server into a sink at a steady pace. The receive thread
 * connects, reads bytes and queues the decoded fixes, while a timer takes one from the queue at
 * each tick and passes it on. Queue, sink and timer id live in a shared block that the timer also
 * holds, so feeding can outlast the client. Stopping sets a flag and then calls wake, which ends
 * both kinds of wait, the polls on descriptors and the wait for queue space.
 */
#include "matching/log/MmlogThread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "matching/log/PlaybackRecords.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UiClock.h"
#include "platform/life/Threads.h"

using pellox::foundation::UiClock;
using pellox::location::Location;

// What the feed timer needs; it outlives the client while fixes are still queued.
struct MmlogThread::Shared {
    std::mutex threedLock;          // guards gps
    std::condition_variable space;  // the feed made room, or the receiver must end
    std::deque<Location> gps;       // newest first
    FixSink sink;
    UiClock::TimerId timer = 0;
    bool orphaned = false;  // the client is gone: stop once the queue is empty
};

namespace {

std::atomic<uint16_t> portOverride{0};

// One feed step; false when the timer should stop.
bool feed(MmlogThread::Shared& s) {
    Location fix;
    {
        std::lock_guard<std::mutex> g(s.threedLock);
        // An empty queue stops the timer only after the client has gone; until then more fixes may
        // still arrive.
        if (s.gps.empty()) return !s.orphaned;
        fix = s.gps.back();
        s.gps.pop_back();
    }
    s.space.notify_all();
    // The sink runs without the lock, so a slow one does not hold up the receiver, and one that
    // calls queued() does not deadlock.
    if (s.sink) s.sink(fix);
    return true;
}

}  // namespace

void MmlogThread::overrideServerPort(uint16_t port) { portOverride = port; }

MmlogThread::MmlogThread(FixSink sink) : shared_(std::make_shared<Shared>()) {
    shared_->sink = std::move(sink);
    // The override is read once here, so a later change does not affect this playback.
    const uint16_t port = portOverride.load();
    m_usMmPort = port ? port : kServerPort;
    std::strncpy(m_acIP, kServerAddress, sizeof m_acIP - 1);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

MmlogThread::~MmlogThread() {
    // The flag goes before the wake, so that the woken thread sees it. The join comes before the
    // close because the thread polls wakeFd_, and before the queue is checked because the thread
    // may still add to it.
    playing_ = false;
    wake();
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (shared_->timer == 0) return;
    assert(pellox::foundation::isMainThread());
    std::lock_guard<std::mutex> g(shared_->threedLock);
    if (shared_->gps.empty()) {
        UiClock::shared().cancel(shared_->timer);
    } else {
        // The timer now runs on until feed finds the queue empty. The sink is still called in that
        // time, so whatever it refers to must live that long.
        shared_->orphaned = true;
    }
}

void MmlogThread::start() { startThread(); }

void MmlogThread::startThread() {
    // A thread that has ended stays joinable until the destructor, so each object receives only
    // once and a second start does nothing.
    if (thread_.joinable()) return;
    // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
    // ending thread stores.
    receiving_ = true;
    thread_ = pellox::life::startThread("mmlog", [this] { maintask(); });
    startGPStimer();
}

void MmlogThread::startGPStimer() {
    if (shared_->timer != 0) return;
    // The timer keeps the queue alive, so that fixes received before a close are still fed.
    std::shared_ptr<Shared> s = shared_;
    const auto ms = static_cast<int64_t>(kFeedSeconds * 1000);
    shared_->timer = UiClock::shared().schedule(ms, ms, [s] {
        if (!feed(*s)) UiClock::shared().cancel(s->timer);
    });
}

// The result is ignored: stopping the timer is left to the timer's own callback.
void MmlogThread::sendGpsInf() { feed(*shared_); }

size_t MmlogThread::queued() const {
    std::lock_guard<std::mutex> g(shared_->threedLock);
    return shared_->gps.size();
}

void MmlogThread::close() { CloseSocket(); }

bool MmlogThread::CloseSocket() {
    // The receive thread owns the descriptor and closes it itself, so that no wait of its
    // own ever watches a closed or reused one.
    closing_ = true;
    wake();
    return true;
}

void MmlogThread::setM_bIsPlayLog(bool playing) {
    playing_ = playing;
    if (!playing) wake();
}

// Nothing reads the eventfd back, so after one wake it stays readable and later polls return at
// once. That suits a final stop, not a passing signal.
void MmlogThread::wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
    {
        // The flags change outside this lock. Taking it once makes sure the receiver is either
        // before its check of them or already waiting; otherwise the notification could fall
        // between the two and be lost.
        std::lock_guard<std::mutex> g(shared_->threedLock);
    }
    shared_->space.notify_all();
}

bool MmlogThread::sleepUnlessWoken(int ms) {
    pollfd p{wakeFd_, POLLIN, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, ms);
        if (rc < 0 && errno == EINTR) continue;
        return rc > 0;
    }
}

bool MmlogThread::InitSocket() {
    m_MmSocketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_MmSocketHandle >= 0;
}

// Runs on the receive thread alone. The handle is reset to -1, so a second call closes nothing.
void MmlogThread::closeOwnSocket() {
    if (m_MmSocketHandle >= 0) ::close(m_MmSocketHandle);
    m_MmSocketHandle = -1;
    connected_ = false;
}

bool MmlogThread::ConnectSocket() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_usMmPort);
    if (inet_pton(AF_INET, m_acIP, &addr.sin_addr) != 1 || addr.sin_addr.s_addr == INADDR_NONE) return false;
    const int waitMs = static_cast<int>(pellox::tuning::ms(playback::kConnectRetry));
    // The first attempt uses the socket made by maintask, later ones make their own. With both
    // waits at 5000 ms, two attempts that time out and the pause between them take about 15
    // seconds.
    for (int attempt = 0; attempt < kConnectTries; ++attempt) {
        if (closing_ || !playing_) return false;
        if (attempt > 0) {
            // A socket whose connect failed is not used again.
            closeOwnSocket();
            if (sleepUnlessWoken(waitMs) || !InitSocket()) return false;
        }
        ++attempts_;
        if (m_MmSocketHandle < 0) return false;
        ::fcntl(m_MmSocketHandle, F_SETFL, ::fcntl(m_MmSocketHandle, F_GETFL) | O_NONBLOCK);
        int rc = ::connect(m_MmSocketHandle, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p[2] = {{m_MmSocketHandle, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
            while ((rc = ::poll(p, 2, waitMs)) < 0 && errno == EINTR) {
            }
            if (rc <= 0 || (p[1].revents & POLLIN)) {
                rc = -1;
            } else {
                // A socket also becomes writable when its connect has failed, so only SO_ERROR
                // tells success from failure.
                int error = 0;
                socklen_t len = sizeof error;
                ::getsockopt(m_MmSocketHandle, SOL_SOCKET, SO_ERROR, &error, &len);
                rc = error == 0 ? 0 : -1;
            }
        }
        if (rc == 0) {
            const int bytes = kReceiveBufferBytes;
            ::setsockopt(m_MmSocketHandle, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
            connected_ = true;
            return true;
        }
    }
    return false;
}

// The length is set only once recv has been called, so the caller starts it at 0. The maximum must
// be above 0, because a recv of no bytes returns 0 and would be taken for a closed stream.
int MmlogThread::GetSocketData_datalen_maxData_waitTime(uint8_t* buffer, size_t* length, size_t maximum,
                                                         int waitMs) {
    if (m_MmSocketHandle < 0) return 0;
    pollfd p[2] = {{m_MmSocketHandle, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    int rc;
    while ((rc = ::poll(p, 2, waitMs)) < 0 && errno == EINTR) {
    }
    if (rc < 0) return -1;
    // A wake comes before waiting data. Hang-up and error go on to recv, which reports them as the
    // end of the stream.
    if (rc == 0 || (p[1].revents & POLLIN) || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return -2;
    const ssize_t got = ::recv(m_MmSocketHandle, buffer, maximum, 0);
    if (got > 0) {
        *length = static_cast<size_t>(got);
        return 0;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        *length = 0;
        return 0;
    }
    *length = 0;
    return -1;
}

void MmlogThread::maintask() {
    Shared& s = *shared_;
    // This callback runs inside stream.received and takes the queue lock, so the loop below must
    // have released that lock by then.
    PlaybackRecords stream([&](const Location& fix) {
        std::unique_lock<std::mutex> g(s.threedLock);
        s.gps.push_front(fix);
    });
    if (InitSocket() && ConnectSocket()) {
        const int waitMs = static_cast<int>(pellox::tuning::ms(playback::kReceiveWait));
        while (playing_ && !closing_) {
            {
                // A stream faster than the feed waits in the socket, not in memory.
                std::unique_lock<std::mutex> g(s.threedLock);
                // The limit is checked before a read, and one read can hold several records, so
                // the queue may go past kMaxQueued by what a single read completes.
                s.space.wait(g, [&] { return s.gps.size() < kMaxQueued || !playing_ || closing_; });
            }
            if (!playing_ || closing_) break;
            size_t got = 0;
            const int rc = GetSocketData_datalen_maxData_waitTime(stream.space(), &got, stream.room(), waitMs);
            if (got > 0) {
                stream.received(got);
                records_ = stream.records();
                skipped_ = stream.skipped();
            }
            // The server closed the stream or the connection broke: it is not reopened.
            if (rc == -1) break;
        }
    }
    closeOwnSocket();
    // Stored last, so receiving() turns false only after the socket is closed.
    receiving_ = false;
}
