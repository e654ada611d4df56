// The account the random-input run signs up on its reference server before the events, as
// the app's own sign-up does it (a proposed number, the picture code a person reads off the
// picture, a password), so that the login screen can be filled and the screens of a
// logged-in user get random input too.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace demo {

struct MonkeyAccount {
    std::string number;
    std::string password;
};

// pictureCode: the code of the picture the server drew for a time stamp. Nothing when the
// server refused (the reason in *why).
std::optional<MonkeyAccount> signUpMonkeyAccount(const std::function<std::string(long)>& pictureCode,
                                                 std::string* why);

}  // namespace demo
