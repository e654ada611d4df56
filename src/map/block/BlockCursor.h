// A read cursor over one block record that never reads past its end: a read that would
// is refused, marks the cursor failed and gives 0, and every later read gives 0 too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "map/grid/DataBuffer.h"

class BlockCursor {
  public:
    BlockCursor(const uint8_t* data, size_t size, size_t pos = 0)
        : m_data(data), m_size(size), m_pos(pos <= size ? pos : size), m_ok(pos <= size) {}

    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_size - m_pos; }
    const uint8_t* data() const { return m_data; }
    void fail() { m_ok = false; }

    // True when n more bytes can be read; otherwise the cursor fails.
    bool need(size_t n) {
        if (m_ok && n <= remaining()) return true;
        m_ok = false;
        return false;
    }
    uint32_t u8() { return need(1) ? DataBuffer::readChar_readByteleng(advance(1), 1) : 0; }
    uint32_t u16() { return need(2) ? DataBuffer::read_readByteleng(advance(2), 2) : 0; }
    int16_t s16() { return need(2) ? DataBuffer::readShort_readByteleng(advance(2), 2) : 0; }
    // A 16-bit count of words, in bytes.
    uint32_t words() { return need(2) ? DataBuffer::readSWS_readByteleng(advance(2), 2) : 0; }
    void skip(size_t n) {
        if (need(n)) m_pos += n;
    }

  private:
    const uint8_t* advance(size_t n) {
        const uint8_t* here = m_data + m_pos;
        m_pos += n;
        return here;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
    bool m_ok;
};
