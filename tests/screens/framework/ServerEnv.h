// The screen wrappers against the reference server ($PELLOX_REFSERVER_DIR), which plans
// drive routes and answers place searches on the sample city: for the whole run the
// configuration points at it (data folder beside its client configuration) and the
// channel is up.
#pragma once

#include <string>
#include <vector>

#include "RefServerControl.h"
#include "VehicleFixes.h"

namespace screenserver {

// The cases put the vehicle where the receiver's fixes are matched.
using pellox::test::driveEast;
using pellox::test::kFixLat;
using pellox::test::kFixLon;
using pellox::test::kTenMetresEast;
using pellox::test::offsetOf;

RefServerControl& server();
// The texts the server received whose service code is `code`, oldest first.
std::vector<std::string> received(const std::string& code);
// The value of `name` in a request text ("" when it is absent).
std::string field(const std::string& text, const std::string& name);

}  // namespace screenserver
