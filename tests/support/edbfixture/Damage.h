// A store's file damaged as devices and hostile testers leave them, for the stores' tests.
#pragma once

#include <string>

namespace edbfixture {

enum class Damage { RandomBytes, CutToNothing, ZeroedPage };

struct DamageCase {
    const char* name;
    Damage damage;
};

// The ways every store is tried with.
inline constexpr DamageCase kDamages[] = {
    {"16 KB of random bytes", Damage::RandomBytes},
    {"cut to 0 bytes", Damage::CutToNothing},
    {"its last page zeroed", Damage::ZeroedPage},
};

// Damages a closed store (its log folded in); false when the file could not be written.
bool damage(const std::string& file, Damage how);

// A store that cannot be opened at all, though nothing in it is damaged. Read-only is
// marked in the rights (no write bit for anyone), which the stores honour also for a
// process that could write all the same (the tests run as root).
enum class Obstacle { FolderInPlace, ReadOnlyFile, ReadOnlyFolder };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
};

inline constexpr ObstacleCase kObstacles[] = {
    {"a folder in the file's place", Obstacle::FolderInPlace},
    {"the file read-only", Obstacle::ReadOnlyFile},
    {"its folder read-only", Obstacle::ReadOnlyFolder},
};

// Puts the obstacle before a closed store (a folder in place keeps the file beside it);
// false when it could not be put.
bool obstruct(const std::string& file, Obstacle how);
// Takes it away again, the file back as it was.
bool clear(const std::string& file, Obstacle how);
// The file's bytes; empty when it cannot be read.
std::string fileBytes(const std::string& file);

}  // namespace edbfixture
