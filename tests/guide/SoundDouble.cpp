/*
 * Simulates sound output on a clock that moves only through advanceTo, and registers itself with
 * RG_SoundManage so that prompts requested there arrive in play and cancel. Accepted requests join
 * waiting_; advanceTo takes the head out once its preparation is over, makes it current_ and later
 * ends it. turnSince_ marks a preparation under way and playing_ a sound under way, never both at
 * once. Requests are stamped with now_, so a test moves the clock before it asks.
 */
#include "SoundDouble.h"

#include <algorithm>
#include <cctype>

#include "engine/sound/SoundManager.h"

namespace guidetest {

SoundDouble::SoundDouble(Timing timing) : timing_(timing) {
    RG_SoundManage::setPipeline(this);
}

SoundDouble::~SoundDouble() {
    // Unregisters whichever double is current, so keep only one alive at a time.
    RG_SoundManage::setPipeline(nullptr);
}

// With the default timing "*13,前方" lasts 0.5 + 3 x 0.2 = 1.1 s; the comma counts as a character,
// and so does a "*" without a digit after it.
double SoundDouble::lengthOf(const std::string& text) const {
    double length = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '*' && i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            length += timing_.recorded;
            i += 3;
            continue;
        }
        // Skips UTF-8 continuation bytes, so a three-byte Chinese character counts once.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) length += timing_.perCharacter;
        ++i;
    }
    return length;
}

bool SoundDouble::isPlaying() {
    return playing_ || !waiting_.empty();
}

int SoundDouble::play(const tagSM_SoundData_t& request) {
    // busy is taken before the request is queued, so a request never sees itself.
    Entry entry{now_, Entry::kPlay, request.acText, request.iFunID, isPlaying()};
    if (request.iParam2 != 0 || (request.iFunID == SM_KIND_EXCLUSIVE && entry.busy)) {
        entry.kind = Entry::kRefused;
        log_.push_back(entry);
        return -1;
    }
    log_.push_back(entry);
    waiting_.push_back({request.acText, request.iFunID});
    // A preparation already running is kept; while something plays, the next turn starts at its
    // end.
    if (!playing_ && !turnSince_) turnSince_ = now_;
    advanceTo(now_);
    return 0;
}

int SoundDouble::cancel(int32_t funID, const char* text) {
    Entry entry{now_, Entry::kCancel, text, funID, isPlaying()};
    // Matches by text alone and only among waiting requests: a prompt already sounding plays on
    // and is logged as kCancel, not kCancelled.
    const auto found =
        std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.text == text; });
    const bool withdrawn = found != waiting_.end();
    if (withdrawn) {
        waiting_.erase(found);
        entry.kind = Entry::kCancelled;
    }
    log_.push_back(entry);
    return withdrawn ? 1 : 0;
}

void SoundDouble::clear() {
    waiting_.clear();
}

// Handles events in time order and logs each at its own time, not at t. With 0.3 s of preparation
// and a 1 s text asked for at 0, advanceTo(2) logs a start at 0.3 and an end at 1.3.
void SoundDouble::advanceTo(double t) {
    while (true) {
        if (playing_ && endsAt_ <= t) {
            log_.push_back({endsAt_, Entry::kEnd, current_, 0, false});
            playing_ = false;
            if (!waiting_.empty()) turnSince_ = endsAt_;
        } else if (!playing_ && turnSince_ && *turnSince_ + timing_.prepare <= t) {
            // Prepared: whatever now heads the queue sounds.
            const double at = *turnSince_ + timing_.prepare;
            turnSince_.reset();
            // The queue was emptied during preparation; the turn lapses and the next request
            // starts a new one.
            if (waiting_.empty()) continue;
            current_ = waiting_.front().text;
            log_.push_back({at, Entry::kStart, current_, waiting_.front().funID, false});
            waiting_.pop_front();
            playing_ = true;
            endsAt_ = at + lengthOf(current_);
        } else {
            break;
        }
    }
    now_ = std::max(now_, t);
}

std::vector<SoundDouble::Entry> SoundDouble::entries(Entry::Kind kind) const {
    std::vector<Entry> out;
    for (const Entry& e : log_) {
        if (e.kind == kind) out.push_back(e);
    }
    return out;
}

std::vector<SoundDouble::Entry> SoundDouble::requests() const {
    std::vector<Entry> out;
    for (const Entry& e : log_) {
        if (e.kind != Entry::kStart && e.kind != Entry::kEnd) out.push_back(e);
    }
    return out;
}

}  // namespace guidetest
