// A read cursor over a little-endian reply that never reads past its limit: a read that
// would is refused, marks the cursor failed and gives 0, and so does every later read.
#pragma once

#include <cstddef>
#include <cstdint>

class ReplyCursor {
  public:
    ReplyCursor(const uint8_t* data, size_t limit, size_t pos = 0)
        : m_data(data), m_limit(limit), m_pos(pos), m_ok(pos <= limit) {
        if (!m_ok) m_pos = limit;
    }

    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t limit() const { return m_limit; }
    size_t remaining() const { return m_limit - m_pos; }
    void fail() { m_ok = false; }

    // True when n more bytes can be read; otherwise the cursor fails.
    bool need(size_t n) {
        if (m_ok && n <= remaining()) return true;
        m_ok = false;
        return false;
    }
    uint8_t u8() { return need(1) ? m_data[m_pos++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        if (!need(4)) return 0;
        const uint32_t v = uint32_t{m_data[m_pos]} | uint32_t{m_data[m_pos + 1]} << 8 |
                           uint32_t{m_data[m_pos + 2]} << 16 | uint32_t{m_data[m_pos + 3]} << 24;
        m_pos += 4;
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    const uint8_t* bytes(size_t n) {
        if (!need(n)) return nullptr;
        const uint8_t* here = m_data + m_pos;
        m_pos += n;
        return here;
    }
    void skip(size_t n) { bytes(n); }
    // A cursor over the next n bytes; this one moves past them. A failed one when they
    // are not all there.
    ReplyCursor sub(size_t n) {
        if (!need(n)) return ReplyCursor(m_data, 0, 1);
        ReplyCursor inner(m_data, m_pos + n, m_pos);
        m_pos += n;
        return inner;
    }

  private:
    const uint8_t* m_data;
    size_t m_limit;
    size_t m_pos;
    bool m_ok;
};
