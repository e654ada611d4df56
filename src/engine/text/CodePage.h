// Conversion between a multi-byte code page (UTF-8 or GBK, code page 936) and
// 32-bit code points, shaped like the classic multi-byte/wide-character pair.
#pragma once

#include <cstdint>

using UPF_WChar = uint32_t;

inline constexpr unsigned UPF_CP_UTF8 = 65001;
// Any code page number other than UTF-8 means GBK.
inline constexpr unsigned UPF_CP_GBK = 936;

// Decodes srcLen bytes (-1: up to the zero byte) into at most dstCap code points and
// writes a terminating 0 when there is room. Returns the count of code points written.
// UTF-8 that is malformed or cut short decodes as "?" per bad sequence and never reads
// past srcLen.
int UPF_MultiByteToWideChar(unsigned codePage, unsigned flags, const char* src, int srcLen,
                            UPF_WChar* dst, int dstCap);

// Encodes srcCount code points (-1: up to the 0 code point) into dst.
// UTF-8: returns the byte count (terminated when there is room), -1 when dst is full.
// GBK: returns the byte count, 0 when a character does not fit; with dstCap 0 nothing is
// written and the result is the size the text needs. The GBK output is not terminated.
// defaultChar (GBK only) replaces unmapped code points, "?" when null; *usedDefault is set
// to 1 when that happened.
int UPF_WideCharToMultiByte(unsigned codePage, unsigned flags, const UPF_WChar* src, int srcCount,
                            char* dst, int dstCap, const char* defaultChar, int* usedDefault);
