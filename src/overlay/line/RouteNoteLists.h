// A route's or track's shape as node lists, joined end to end when drawn.
#pragma once

#include <vector>

#include "engine/geo/NoteInfo.h"

using RouteNoteList = std::vector<NoteInfo>;
using RouteNoteLists = std::vector<RouteNoteList>;
