// Records the keyboard's will-show and will-hide notices with their end frames, as
// "show (x,y,w,h)" and "hide (x,y,w,h)", while it lives.
#pragma once

#include <string>
#include <vector>

namespace pellox::test {

class KeyboardLog {
public:
    KeyboardLog();
    ~KeyboardLog();
    KeyboardLog(const KeyboardLog&) = delete;
    KeyboardLog& operator=(const KeyboardLog&) = delete;

    std::vector<std::string> log;
};

}  // namespace pellox::test
