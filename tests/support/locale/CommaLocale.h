// The process under a locale that writes numbers with a decimal comma (made by
// scripts/setup), as the app runs when its environment names one; the locale before comes
// back at the end of the scope.
#pragma once

#include <clocale>
#include <string>

class CommaLocale {
  public:
    CommaLocale() {
        const char* before = std::setlocale(LC_ALL, nullptr);
        before_ = before ? before : "C";
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~CommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when the locale is missing (scripts/setup makes it).
    static bool active() { return std::localeconv()->decimal_point[0] == ','; }

  private:
    std::string before_;
};
