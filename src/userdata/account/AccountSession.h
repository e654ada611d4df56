// The two ends of a session that the login screens and everything acting as them share.
#pragma once

#include <string>

struct OauthInfo;

namespace usersession {

// A password login the server granted: the account online with its tokens in one step, a
// sync pass of every category, the login kept for the next start. False when the store
// could not keep it (it then holds for this run only).
bool takePasswordLogin(const std::string& account, const OauthInfo& oauth);

// The logout that keeps the account's data on the device: its kept login and tokens go,
// and nobody is logged in.
void logOutKeepingData();

}  // namespace usersession
