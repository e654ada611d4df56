// Files replaced whole or not at all: a reader, or the next start after a full disk or a
// crash, finds the old contents or the new, never an empty or cut file.
#pragma once

#include <string>
#include <string_view>

namespace pellox::foundation {

// Writes the bytes to a new file beside the path, flushes it to the disk and renames it
// over the path; the file takes the given rights. False (error says why) leaves the old
// file as it was and nothing beside it.
bool writeFileWhole(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                    unsigned mode = 0644);

// The source's bytes and rights written whole to the target; false (error says why) as
// above, also when the source cannot be read.
bool copyFileWhole(const std::string& source, const std::string& target, std::string* error = nullptr);

}  // namespace pellox::foundation
