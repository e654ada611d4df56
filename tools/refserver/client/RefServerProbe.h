// What the reference server's diagnostic services send, rebuilt on the test side, and
// the compressions its replies use.
#pragma once

#include <cstddef>
#include <string>

namespace refserver {

// The body of the sized-body service "99000001" for `size` bytes.
std::string sizedBody(size_t size);
// The data compressed as a gzip stream, or as a zlib stream.
std::string gzipOf(const std::string& data);
std::string zlibOf(const std::string& data);

}  // namespace refserver
