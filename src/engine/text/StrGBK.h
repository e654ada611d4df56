// Bounded copies, a tokenizer and UTF-8/GBK conversion for the engine's
// zero-terminated GBK texts. A byte 0x80..0xFE opens a two-byte character; 0xFF and
// bytes below 0x80 are single. Nothing here reads past a zero byte or writes past size.
#pragma once

// Copies whole characters while room is left, keeping one byte for the terminator, and
// fills the rest of dst with zero bytes. A lead byte followed by the terminator ends it.
void Str_CopyGBK(char* dst, const char* src, int size);

// Appends src after the text already in dst (size is the whole buffer of dst).
void Str_AppendGBK(char* dst, const char* src, int size);

// Skips leading delimiter bytes, copies the token into out (at most outSize bytes with the
// terminator) and returns where the next token starts, or null when none follows.
const char* Str_GetToken(const char* text, const char* delimiters, char* out, int outSize);

// Converts through a buffer of at most 260 code points: longer texts are cut.
// dst (size bytes) is always zero-terminated. Both return 0.
inline constexpr int STR_CONVERT_MAX_CHARS = 260;
int Str_UTF8ToGBK(const char* src, char* dst, int size);
int Str_GBKToUTF8(const char* src, char* dst, int size);
