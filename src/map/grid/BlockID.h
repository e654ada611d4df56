// One block of one data level, with the state of a request for it.
#pragma once

#include <cstdint>

class BlockID {
  public:
    BlockID() = default;
    BlockID(int8_t level, int32_t noX, int32_t noY, int16_t dataType = 0)
        : m_iLevel(level), m_iDataType(dataType), m_iNo_x(noX), m_iNo_y(noY) {}

    int8_t iLevel() const { return m_iLevel; }
    void setILevel(int8_t v) { m_iLevel = v; }
    uint8_t cCached() const { return m_cCached; }
    void setCCached(uint8_t v) { m_cCached = v; }
    // Why the block is wanted: 0 for the current view, 2 for a prefetch.
    int16_t iDataType() const { return m_iDataType; }
    void setIDataType(int16_t v) { m_iDataType = v; }
    int32_t iNo_x() const { return m_iNo_x; }
    void setINo_x(int32_t v) { m_iNo_x = v; }
    int32_t iNo_y() const { return m_iNo_y; }
    void setINo_y(int32_t v) { m_iNo_y = v; }
    int32_t iVersion() const { return m_iVersion; }
    void setIVersion(int32_t v) { m_iVersion = v; }
    // Column and row relative to the block under the view centre.
    int32_t iStartNumx() const { return m_iStartNumx; }
    void setIStartNumx(int32_t v) { m_iStartNumx = v; }
    int32_t iStartNumy() const { return m_iStartNumy; }
    void setIStartNumy(int32_t v) { m_iStartNumy = v; }

    // Level, column and row make the identity; data type and request state do not count.
    bool isEqual(const BlockID& other) const {
        return m_iLevel == other.m_iLevel && m_iNo_x == other.m_iNo_x && m_iNo_y == other.m_iNo_y;
    }
    bool compare(const BlockID& other) const { return isEqual(other); }
    // Orders by column, then row (-1, 0, 1); the level is ignored.
    int compareNO(const BlockID& other) const;

    int32_t isPrefetch = 0;
    // 4 once the block of this request has been stored in the block cache (the
    // download's other outcomes are in map/data/BlockReply.h).
    int32_t iReqStatus = 0;

  private:
    int8_t m_iLevel = 0;
    uint8_t m_cCached = 0;
    int16_t m_iDataType = 0;
    int32_t m_iNo_x = 0;
    int32_t m_iNo_y = 0;
    int32_t m_iVersion = 0;
    int32_t m_iStartNumx = 0;
    int32_t m_iStartNumy = 0;
};
