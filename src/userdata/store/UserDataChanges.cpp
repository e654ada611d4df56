#include "userdata/store/UserDataChanges.h"

#include <sqlite3.h>

#include <atomic>

#include "engine/db/DataBaseTemplate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace userstore {
namespace {

// A notice is queued and not yet posted: a sync pass of many rows reloads a list once.
std::atomic<bool> queued{false};

int64_t changesOf(const void* handle) {
    return handle ? sqlite3_total_changes(static_cast<sqlite3*>(const_cast<void*>(handle))) : 0;
}

}  // namespace

void tellStoresChanged() {
    if (queued.exchange(true)) return;
    pellox::foundation::performOnMainThread([] {
        // Cleared first: a change told while the screens reload comes as a notice of its own.
        queued.store(false);
        pellox::foundation::NotificationCenter::defaultCenter().post(kUserDataChangedNotification);
    });
}

ChangeWatch::ChangeWatch(DataBaseTemplate* db)
    : db_(db), handle_(db ? db->g_handle_db() : nullptr), changes_(changesOf(handle_)) {}

ChangeWatch::ChangeWatch(ChangeWatch&& other) noexcept
    : db_(other.db_), handle_(other.handle_), changes_(other.changes_) {
    other.db_ = nullptr;
}

ChangeWatch::~ChangeWatch() {
    if (!db_) return;
    const void* handle = db_->g_handle_db();
    if (handle != handle_ || changesOf(handle) != changes_) tellStoresChanged();
}

}  // namespace userstore
