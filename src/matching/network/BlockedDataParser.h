// A bounds-counting cursor over a byte buffer. Every read first adds its width to the
// index; when the index then passes the buffer's size the read gives 0 and the position
// stays, so a reader can run through a record and ask once at the end whether the
// buffer held it (overran()). Multi-byte integers are big-endian; floats, doubles and
// 64-bit integers are in the machine's own byte order.
#pragma once

#include <cstddef>
#include <cstdint>

class BlockedDataParser {
  public:
    BlockedDataParser() = default;
    BlockedDataParser(const uint8_t* stream, size_t size) { initWithByteStream_andStreamSize(stream, size); }
    void initWithByteStream_andStreamSize(const uint8_t* stream, size_t size);

    int16_t readShort();
    uint16_t readUnsignedShort();
    int32_t readInt();
    uint8_t readByte();
    uint8_t readUnsingedByte();
    float readFloat();
    double readDouble();
    int64_t readLongLong();
    // Moves on by n bytes, with the same bounds rule.
    void skip(size_t n);

    // Whether any read asked for more than the buffer held.
    bool overran() const { return m_iCurIndex > m_iStreamSize; }
    // Bytes read so far (the position).
    size_t position() const { return m_iPosition; }

  private:
    // The bytes of a read of width n, or null when they are not there.
    const uint8_t* take(size_t n);

    const uint8_t* m_pStream = nullptr;
    size_t m_iStreamSize = 0;
    size_t m_iCurIndex = 0;
    size_t m_iPosition = 0;
};
