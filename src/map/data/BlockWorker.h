// The block supply's worker threads are the engine's event workers.
#pragma once

#include "engine/os/EventWorker.h"

using BlockWorker = EventWorker;
