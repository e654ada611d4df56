// Small per-user preferences kept between runs, in one file under the library folder
// beside the bundle. Safe to use from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pellox::foundation {

class UserDefaults {
public:
    // The defaults of the current bundle (reopened when the bundle path changes).
    static UserDefaults& standard();

    // A store in the given file (tests and tools).
    explicit UserDefaults(const std::string& filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    bool hasKey(const std::string& key) const;
    std::string stringForKey(const std::string& key) const;  // "" when absent
    int64_t integerForKey(const std::string& key) const;     // 0 when absent or not a number
    double doubleForKey(const std::string& key) const;       // 0.0 likewise
    bool boolForKey(const std::string& key) const;

    void setString(const std::string& key, const std::string& value);
    void setInteger(const std::string& key, int64_t value);
    void setDouble(const std::string& key, double value);
    void setBool(const std::string& key, bool value);
    void removeObjectForKey(const std::string& key);

    // Writes pending changes to the file; false when it could not be written.
    bool synchronize();
    std::string filePath() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pellox::foundation
