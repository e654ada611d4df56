/*
 * Orders block numbers by comparing rather than subtracting, so far-apart values cannot overflow.
 */
#include "map/grid/BlockID.h"

int BlockID::compareNO(const BlockID& other) const {
    if (m_iNo_x != other.m_iNo_x) return m_iNo_x < other.m_iNo_x ? -1 : 1;
    if (m_iNo_y != other.m_iNo_y) return m_iNo_y < other.m_iNo_y ? -1 : 1;
    return 0;
}
