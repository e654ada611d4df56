// The UI state that the screens share for the life of the process.
#pragma once

#include <cstdint>

class UILib_UIDef {
  public:
    static constexpr int kLayoutTableEntries = 29;
    // The layout table, read and written in place: entries 0 and 1 are the base width
    // and height (480 and 272 as the process starts); start-up derives the others.
    static int32_t* getLayoutTable();
};
