// The phone's keychain: secrets kept by service and account for this device, outside
// the application's documents. Here a file that only the user may read (folder 0700,
// file 0600), replaced whole by a rename; a folder or file that is a link, belongs to
// someone else or is open to others is refused, for reading and for writing.
#pragma once

#include <optional>
#include <string>

namespace pellox::keychain {

class Keychain {
  public:
    // The keychain kept in `folder` (made, 0700, on the first write).
    explicit Keychain(std::string folder);

    // The secret; none when there is none or the keychain is refused.
    std::optional<std::string> get(const std::string& service, const std::string& account) const;
    // false when the keychain is refused or cannot be written; nothing changes then (but
    // for a folder that could not be flushed after the file was replaced). `cause` is then
    // the system's (ENOSPC or EDQUOT for want of room), EACCES for a keychain refused.
    bool set(const std::string& service, const std::string& account, const std::string& secret,
             int* cause = nullptr);
    // true also when there was nothing to remove.
    bool remove(const std::string& service, const std::string& account);

    const std::string& folder() const { return folder_; }
    static constexpr const char* kFileName = "keychain";

  private:
    std::string folder_;
};

}  // namespace pellox::keychain
