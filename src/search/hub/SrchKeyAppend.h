// The service-key part that ends every search request.
#pragma once

#include <cstddef>

// Size of the buffer in which a search request is built.
inline constexpr size_t kSrchRequestSize = 1024;

// Appends "&key=" with the service key and "&vercode=98" to the text of `length` bytes in
// a buffer of kSrchRequestSize bytes, each part only when it fits with its terminating
// zero; *length advances over both parts only when both were written.
void Srch_AppendKeyVercode(char* buffer, size_t* length);
