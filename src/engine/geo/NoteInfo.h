// One node of the point lists of routes and lines.
#pragma once

#include "engine/geo/GeoLocation.h"

struct NoteInfo {
    GeoLocation notePos;

    void setNotePos(const GeoLocation& pos) { notePos = pos; }
    bool compare(const NoteInfo& other) const { return notePos.compare(other.notePos); }
};
