// Named tasks: a registry of entry functions, each started on its own joinable thread.
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/os/UPF.h"
#include "engine/os/UPF_Names.h"
#include "platform/life/Threads.h"

namespace {

// The thread member is empty before the first start and after a join. Destroying or overwriting a
// joinable std::thread ends the process, so each path here detaches it or moves it out first.
struct Task {
    char name[UPF_NAME_LEN + 1] = {};
    UPF_TaskEntry entry = nullptr;
    std::thread thread;
};

class TaskRegistry {
public:
    // Lives until the process ends: exit must not destroy threads that still run.
    static TaskRegistry& instance() {
        static TaskRegistry* registry = new TaskRegistry;
        return *registry;
    }

    // A name already registered keeps its first entry function; the caller gets that task's handle
    // with UPF_NAME_EXISTS. Names are compared on their first UPF_NAME_LEN characters, so longer
    // ones that differ only after that are the same task.
    int create(UPF_Handle* handle, const char* name, UPF_TaskEntry entry) {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& e : entries_) {
            if (pellox::upf::sameName(e.task->name, name)) {
                if (handle) *handle = e.handle;
                return UPF_NAME_EXISTS;
            }
        }
        auto task = std::make_unique<Task>();
        pellox::upf::copyName(task->name, name);
        task->entry = entry;
        entries_.push_back({++counter_, std::move(task)});
        if (handle) *handle = entries_.back().handle;
        return UPF_OK;
    }

    int start(UPF_Handle handle, void* arg) {
        std::lock_guard<std::mutex> g(lock_);
        Task* task = findLocked(handle);
        if (!task) {
            UPF_DebugLog("[UPF-Task][Open  ] Err = NO_EXIST,Handle=%d \n", handle);
            return UPF_NO_SUCH;
        }
        if (task->thread.joinable()) task->thread.detach();  // a restart keeps the earlier run going
        try {
            // The lambda copies the entry and arg instead of pointing to the Task, so remove() can
            // erase the record during the run. What arg points to must live as long as the task
            // uses it.
            task->thread = pellox::life::startThread(task->name, [entry = task->entry, arg] { entry(arg); });
        } catch (const std::system_error&) {
            // The record stays registered with an empty thread, so a later start can try again.
            return UPF_ERR;
        }
        return UPF_OK;
    }

    int join(UPF_Handle handle) {
        std::thread thread;
        {
            std::lock_guard<std::mutex> g(lock_);
            Task* task = findLocked(handle);
            if (!task) return UPF_ERR;
            // Moved out under the lock but joined after its release: the registry stays usable
            // during a long wait, also for the task being joined. A second join finds an empty
            // thread and returns UPF_OK at once.
            thread = std::move(task->thread);
        }
        if (thread.joinable()) {
            if (thread.get_id() == std::this_thread::get_id()) {
                // A thread cannot join itself, and the local std::thread must not be destroyed
                // while joinable.
                thread.detach();
                return UPF_ERR;
            }
            thread.join();
        }
        return UPF_OK;
    }

    int remove(UPF_Handle handle) {
        std::lock_guard<std::mutex> g(lock_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->handle != handle) continue;
            // The thread is neither stopped nor joined; it owns nothing of the record.
            if (it->task->thread.joinable()) it->task->thread.detach();
            entries_.erase(it);
            return UPF_OK;
        }
        UPF_DebugLog("[UPF-Task] get_class_pointer =0 (handle = %08X)!!!\n", handle);
        return UPF_ERR;
    }

private:
    TaskRegistry() { entries_.reserve(256); }

    // The caller must hold lock_ and use the pointer only while holding it, since remove() frees
    // the Task.
    Task* findLocked(UPF_Handle handle) {
        for (auto& e : entries_)
            if (e.handle == handle) return e.task.get();
        return nullptr;
    }

    struct Entry {
        UPF_Handle handle;
        std::unique_ptr<Task> task;
    };
    std::mutex lock_;
    std::vector<Entry> entries_;
    // Raised before use, so the first handle is 0x20000001, and a removed task's handle is not
    // given out again.
    UPF_Handle counter_ = 0x20000000;
};

}  // namespace

void pellox::upf::initTaskRegistry() { TaskRegistry::instance(); }

int UPF_Task_Create(UPF_Handle* handle, const char* name, const UPF_TaskRecord* record) {
    if (!name || !record || !record->entry) return UPF_ERR;
    int rc = TaskRegistry::instance().create(handle, name, record->entry);
    if (rc == UPF_NAME_EXISTS) UPF_DebugLog("[UPF-Task][Create] Err = EXIST,Name=%s \n", name);
    return rc;
}

int UPF_Task_Start(UPF_Handle handle, void* arg) { return TaskRegistry::instance().start(handle, arg); }
int UPF_Task_Join(UPF_Handle handle) { return TaskRegistry::instance().join(handle); }
int UPF_Task_Delete(UPF_Handle handle) { return TaskRegistry::instance().remove(handle); }
