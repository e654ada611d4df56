// The map demo's drive from a GPS log: the log is replayed as the receiver on a
// hand-advanced clock, the location provider filters its fixes and hands them to map
// matching, and the vehicle cursor follows the matched positions. Main thread.
#pragma once

#include <functional>
#include <string>

// Replays the NMEA log at path fix by fix; frame draws the map once a minute of the drive
// and at its end. True when the cursor ended near the log's last fix; detail tells what
// happened.
bool DemoReplay_Drive(const std::string& path, const std::function<void()>& frame, std::string* detail);
