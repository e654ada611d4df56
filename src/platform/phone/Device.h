// The phone stand-in as a whole.
#pragma once

namespace pellox::phone {

// Puts the device back as it was made (tests): no SIM, no text messages, empty
// records, reachability read from the network interfaces again.
void resetDevice();

}  // namespace pellox::phone
