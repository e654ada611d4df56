// One notice that what the user-data stores hold has changed, for every screen that lists
// the user's records: posted on the main thread through the notification centre. A write
// from any thread (a screen's edit, a sync pass, the merge, a saved track) and an account
// switch tell it; the changes told before the main thread next turns come as one notice.
#pragma once

#include <cstdint>

class DataBaseTemplate;

inline constexpr const char* kUserDataChangedNotification = "UserDataStoresChanged";

namespace userstore {

// Any thread.
void tellStoresChanged();

// Held by a store session: tells the notice when the session's statements changed rows.
class ChangeWatch {
  public:
    explicit ChangeWatch(DataBaseTemplate* db);
    ChangeWatch(ChangeWatch&& other) noexcept;
    ChangeWatch& operator=(ChangeWatch&&) = delete;
    ~ChangeWatch();

  private:
    DataBaseTemplate* db_;
    const void* handle_;
    int64_t changes_;
};

}  // namespace userstore
