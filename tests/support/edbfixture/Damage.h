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
// The file's bytes; empty when it cannot be read.
std::string fileBytes(const std::string& file);

}  // namespace edbfixture
