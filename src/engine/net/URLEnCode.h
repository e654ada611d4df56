// Percent-encoding of query values: letters, digits, "-", "." and "_" stay, a space
// becomes "+", every other byte (those of 128 and above too) "%" and two upper-case
// hex digits.
#pragma once

#include <string>
#include <string_view>

class URLEnCode {
  public:
    // Encodes `length` bytes; *returnLength, when asked, gets the encoded length.
    static std::string URLEncode__encode_length_returnLength(const char* s, int length, int* returnLength);
    static std::string url_encode_chars(const char* text);
    // The UTF-8 bytes of a text.
    static std::string url_encode_NSString(std::string_view utf8);
    static std::string url_encode_int(int value);
    static std::string url_encode_double(double value);  // "%f": six decimals
    // Decodes `length` bytes in place ("+" to a space, "%" and two hex digits to their
    // byte, anything else kept) and returns the decoded length; a zero byte follows the
    // decoded bytes when they became shorter.
    static int URLEncode_decode_Length(char* s, int length);
    // The value of two hex digits of either case; -1 when one is no hex digit.
    static int URLEncode_htoi(const char* s);
};
