/*
 * Decodes numbers from a byte buffer, with each read going through take, which checks the bounds
 * and moves the cursor on. The index counts what was asked for, the position what was delivered.
 * They part at the first failed read.
 */
#include "matching/network/BlockedDataParser.h"

#include <cstring>

void BlockedDataParser::initWithByteStream_andStreamSize(const uint8_t* stream, size_t size) {
    m_pStream = stream;
    m_iStreamSize = stream ? size : 0;
    m_iCurIndex = 0;
    m_iPosition = 0;
}

const uint8_t* BlockedDataParser::take(size_t n) {
    // Once past the end the index stays past it: every later read fails too.
    m_iCurIndex = m_iCurIndex > m_iStreamSize ? m_iCurIndex : m_iCurIndex + n;
    // In a 3-byte buffer readInt puts the index at 4 and fails; a readByte after it fails too,
    // although the position is still 0.
    if (m_iCurIndex > m_iStreamSize) return nullptr;
    const uint8_t* at = m_pStream + m_iPosition;
    m_iPosition += n;
    return at;
}

int16_t BlockedDataParser::readShort() {
    return static_cast<int16_t>(readUnsignedShort());
}

uint16_t BlockedDataParser::readUnsignedShort() {
    const uint8_t* p = take(2);
    return p ? static_cast<uint16_t>(p[0] << 8 | p[1]) : 0;
}

int32_t BlockedDataParser::readInt() {
    const uint8_t* p = take(4);
    // Widened before shifting: a top byte of 128 or more, shifted by 24, would not fit a signed
    // int.
    return p ? static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
             : 0;
}

uint8_t BlockedDataParser::readByte() {
    const uint8_t* p = take(1);
    return p ? *p : 0;
}

uint8_t BlockedDataParser::readUnsingedByte() {
    return readByte();
}

float BlockedDataParser::readFloat() {
    float v = 0.0f;
    // Copied because the position need not be aligned for the type.
    if (const uint8_t* p = take(sizeof v)) memcpy(&v, p, sizeof v);
    return v;
}

double BlockedDataParser::readDouble() {
    double v = 0.0;
    if (const uint8_t* p = take(sizeof v)) memcpy(&v, p, sizeof v);
    return v;
}

int64_t BlockedDataParser::readLongLong() {
    int64_t v = 0;
    if (const uint8_t* p = take(sizeof v)) memcpy(&v, p, sizeof v);
    return v;
}

void BlockedDataParser::skip(size_t n) {
    take(n);
}
