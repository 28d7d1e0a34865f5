// The process-wide pseudo-random generator for the world's random choices
// (start locations, action texts, event jitter). Not for secrets: salts use
// the cryptographic source. Thread-safe.
#pragma once

#include <cstdint>

namespace config {

// Restarts the generator from `seed`; start-up seeds it with the time in ns.
void Seed(std::uint64_t seed);

// A uniformly chosen integer in [0, n); 0 when `n` is not positive.
std::int64_t Random(std::int64_t n);

}  // namespace config
