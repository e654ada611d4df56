// Files replaced whole or not at all: a reader, or the next start after a full disk, a
// crash or a power cut, finds the old contents or the new, never an empty or cut file.
#pragma once

#include <string>
#include <string_view>

namespace pellox::foundation {

// Why a write did not take: the step and the path in words (for the log), and the
// system's cause (ENOSPC or EDQUOT when it found no room).
struct WriteFailure {
    std::string text;
    int cause = 0;
};

// The rights of the file written: those of the file it replaces, or for a new file what
// the umask leaves of 0666, as any new file gets.
inline constexpr int kUsualRights = -1;

// Writes the bytes to a new file beside the path, flushes it to the disk, renames it over
// the path and flushes the folder, so that the new name outlives a power cut. False (with
// why) leaves the old file as it was and nothing beside it; only when the folder cannot
// be flushed is the new file already in place. Temporaries an earlier write left beside
// the path (a crash midway) are removed first. `rights`, when given, are the file's.
bool writeFileWhole(const std::string& path, std::string_view bytes, WriteFailure* failure = nullptr,
                    int rights = kUsualRights);

// The rights of a copy: the source's, for a user's file kept elsewhere (a copy is no more
// open than what it copies); or a new file's (kUsualRights), for a user's file started from
// a shipped one, whose rights say nothing of the user's.
enum class CopyRights { Source, New };

// The source's bytes written whole to the target; false as above, also when the source
// cannot be read.
bool copyFileWhole(const std::string& source, const std::string& target, WriteFailure* failure = nullptr,
                   CopyRights rights = CopyRights::Source);

// Test-only: asked before each step of a write ("write", "flush", "replace", "flush
// folder") with the target's path; an answer other than 0 fails the step with that cause,
// as the system would. Null asks nothing.
using WriteStepAnswer = int (*)(const char* step, const std::string& path);
void setWriteStepForTest(WriteStepAnswer answer);

}  // namespace pellox::foundation
