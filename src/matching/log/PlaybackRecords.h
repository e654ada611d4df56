// The record stream of the log playback: 68-byte records, big-endian, cut anywhere by
// TCP. Whole records become fixes in the order sent; a record whose values are not a
// plausible fix is skipped and counted, and the stream stays in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/location/Location.h"

class PlaybackRecords {
  public:
    static constexpr size_t kRecordSize = 68;
    static constexpr size_t kBufferSize = 512;

    using FixHandler = std::function<void(const pellox::location::Location&)>;
    explicit PlaybackRecords(FixHandler onFix) : onFix_(std::move(onFix)) {}

    // Where the next receive may write, and how much (the buffer keeps one byte spare).
    uint8_t* space() { return buffer_ + used_; }
    size_t room() const { return kBufferSize - 1 - used_; }
    // Takes count bytes written at space() and turns whole records into fixes.
    void received(size_t count);
    // The same for bytes from anywhere, in pieces of at most room().
    void append(const uint8_t* data, size_t size);

    size_t pending() const { return used_; }
    int records() const { return records_; }
    int skipped() const { return skipped_; }

    // One record as a fix; false when a value is out of range.
    static bool parseRecord(const uint8_t* record, pellox::location::Location* fix);
    // Big-endian readers: an 8-byte double, a 4-byte float, an 8-byte signed integer, and
    // the low 32 bits of an 8-byte value.
    static double getDouble(const uint8_t* p);
    static float getFloat(const uint8_t* p);
    static int64_t getlong8(const uint8_t* p);
    static int32_t getLong(const uint8_t* p);

  private:
    void parsedata();

    FixHandler onFix_;
    uint8_t buffer_[kBufferSize] = {};
    size_t used_ = 0;
    int records_ = 0;
    int skipped_ = 0;
};
