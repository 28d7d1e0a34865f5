// Counts live heap allocations: the process's operator new and delete are
// replaced by ones that count and then call malloc and free.
#pragma once

#include <cstdint>

namespace stats {

// Allocations made through operator new and not yet deleted.
std::uint64_t LiveAllocations();
// Allocations made through operator new since the process started.
std::uint64_t TotalAllocations();

}  // namespace stats
