// Encoders shared by the code-page functions and the bounded text conversions: they
// write whole characters only and report whether the text was cut.
#pragma once

#include "engine/text/CodePage.h"

namespace pellox::text {

// With dst null only counts.
int encodeGbk(const UPF_WChar* src, int count, char* dst, int dstCap, const char* defaultChar,
              int* usedDefault, bool* cut);
int encodeUtf8(const UPF_WChar* src, int count, char* dst, int dstCap, bool* cut);

}  // namespace pellox::text
