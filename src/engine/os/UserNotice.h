// What the user must be told that no screen asked about (a damaged store set aside, old
// data that could not be converted, a data folder that cannot be written): printed to the
// log at once, and shown by the handler the app registers, or kept until it registers one.
// Any thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pellox::notice {

// Each text is told once per run, however often it is said.
void say(const std::string& text);
// The handler gets the kept texts at once, then each new one (on the sayer's thread).
// An empty handler keeps texts again.
void setHandler(std::function<void(const std::string&)> handler);
// The texts said in this run, oldest first.
std::vector<std::string> said();
// Forgets every text and the handler.
void resetForTest();

}  // namespace pellox::notice
