// An audio output for tests: records every stream, can hold streams at a gate (a slow
// device) and can refuse to open or fail on writing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace pellox::test {

// Hands out streams that keep the PCM written to them instead of playing it, and lets a test steer
// them from another thread. open() gives a FakeStream, write() passes the gate and appends to the
// stream's record, and finish() or else the destructor moves that record into ended_. The streams
// use the output's mutex and condition variable through a reference, so the output must outlive
// them.
class FakeAudioOutput : public audio::AudioOutput {
  public:
    struct Stream {
        audio::PcmFormat format;
        std::vector<uint8_t> pcm;
        bool finished = false;  // else dropped
    };

    // Refuse the open with this index (0 first) / fail the writes of this stream.
    std::function<bool(int)> refuseOpen = [](int) { return false; };
    // Called with m_ held, as refuseOpen is, so neither may call a method of this output that
    // locks m_.
    std::function<bool(int)> failWrite = [](int) { return false; };

    void closeGate() {
        std::lock_guard<std::mutex> g(m_);
        gateOpen_ = false;
    }
    void openGate() {
        {
            std::lock_guard<std::mutex> g(m_);
            gateOpen_ = true;
        }
        cv_.notify_all();
    }

    // Refused opens count too: with index 0 refused, the next stream has index 1 and this gives 2.
    int opened() const {
        std::lock_guard<std::mutex> g(m_);
        return opened_;
    }
    int waitingAtGate() const {
        std::lock_guard<std::mutex> g(m_);
        return waiting_;
    }
    // Streams that ended (finished or dropped), in the order they ended.
    std::vector<Stream> ended() const {
        std::lock_guard<std::mutex> g(m_);
        return ended_;
    }
    bool waitForEnded(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> g(m_);
        return cv_.wait_for(g, bound, [&] { return ended_.size() >= count; });
    }
    // Needs closeGate() first: at an open gate a write raises and lowers waiting_ without letting
    // go of m_, so no other thread sees it counted.
    bool waitForGate(int count = 1, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> g(m_);
        return cv_.wait_for(g, bound, [&] { return waiting_ >= count; });
    }

    std::unique_ptr<audio::AudioStream> open(const audio::PcmFormat& format) override {
        std::lock_guard<std::mutex> g(m_);
        int index = opened_++;
        if (refuseOpen(index)) return nullptr;
        return std::make_unique<FakeStream>(*this, index, format);
    }
    std::string describe() const override { return "fake"; }

  private:
    class FakeStream : public audio::AudioStream {
      public:
        FakeStream(FakeAudioOutput& out, int index, const audio::PcmFormat& format)
            : out_(out), index_(index) {
            record_.format = format;
        }
        ~FakeStream() override {
            // A finished stream has already handed over its record; without the check it would be
            // listed twice.
            if (!done_) out_.end(std::move(record_));
        }
        bool write(const uint8_t* pcm, size_t bytes) override {
            std::unique_lock<std::mutex> g(out_.m_);
            ++out_.waiting_;
            // Wakes waitForGate(), which sleeps on the same condition variable.
            out_.cv_.notify_all();
            // Bounded, so that a test that forgets the gate fails instead of hanging.
            out_.cv_.wait_for(g, std::chrono::seconds(10), [&] { return out_.gateOpen_ || aborted_; });
            --out_.waiting_;
            // Comes before failWrite, so an aborted write keeps no bytes and does not ask it. A
            // write whose ten seconds ran out goes on as if the gate were open.
            if (aborted_) return false;
            if (out_.failWrite(index_)) return false;
            record_.pcm.insert(record_.pcm.end(), pcm, pcm + bytes);
            return true;
        }
        void abort() override {
            {
                std::lock_guard<std::mutex> g(out_.m_);
                // Stays set: later writes of this stream do not wait and fail as well.
                aborted_ = true;
            }
            out_.cv_.notify_all();
        }
        bool finish() override {
            done_ = true;
            record_.finished = true;
            out_.end(std::move(record_));
            return true;
        }

      private:
        FakeAudioOutput& out_;
        int index_;
        Stream record_;
        bool done_ = false;
        bool aborted_ = false;  // under out_.m_
    };

    // Locks m_ itself, so a caller must not hold it.
    void end(Stream stream) {
        {
            std::lock_guard<std::mutex> g(m_);
            ended_.push_back(std::move(stream));
        }
        cv_.notify_all();
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool gateOpen_ = true;
    int opened_ = 0;
    int waiting_ = 0;
    std::vector<Stream> ended_;
};

}  // namespace pellox::test
