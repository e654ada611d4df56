// Memory figures for diagnostics.
#pragma once

#include <cstdint>

// Resident memory of this process in bytes; 0x7FFFFFFF when it cannot be read.
uint64_t Sys_GetTaskResidentMemory();
// Free physical memory in bytes; 0 when it cannot be read.
uint64_t Sys_GetFreeMemory();
