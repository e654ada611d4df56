#include "engine/sound/SoundManager.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "engine/os/UPF.h"
#include "engine/sound/SMiOSAudioPlayer.h"
#include "engine/sound/SoundEntry.h"
#include "engine/sound/TTSControl.h"
#include "engine/text/StrGBK.h"
#include "platform/life/WayOut.h"

namespace {

constexpr uint32_t kBitStart = 0x1;
constexpr uint32_t kBitEnded = 0x4;
constexpr uint32_t kBitQuit = 0x80;
constexpr uint32_t kBitTaskEnded = 0x100;
constexpr uint32_t kWaitBits = 0xF7;

constexpr const char* kTaskName = "SMControlTaskName";
constexpr const char* kFlagName = "SMControlEventName";
constexpr const char* kMutexName = "SMControlMutexName";

struct SM_Manager {
    UPF_Handle hTask = 0;
    UPF_Handle hFlag = 0;
    UPF_Mutex hMutex = nullptr;
    // Written by the callers' threads, read by the sound task.
    std::atomic<int> iPlaying{0};
    std::atomic<int> iEnabled{1};
    std::atomic<bool> bStarted{false};
    std::deque<tagSM_ManageInfo_t> queue;  // oldest first, under hMutex
    tagSM_ManageInfo_t current;            // the sound task's own
    TTSC_Control tts;
    std::unique_ptr<SMiOSAudioPlayer> player;
};

// Callers run under the shared lock; SM_Init and SM_Uninit take it alone. Both live
// until the process ends: exit must not destroy the manager the sound task still uses.
std::shared_mutex& lifeLock() {
    static auto* m = new std::shared_mutex;
    return *m;
}
std::unique_ptr<SM_Manager>& manager() {
    static auto* instance = new std::unique_ptr<SM_Manager>;
    return *instance;
}
// The flag the end function sets; read without the life lock, since the player's thread
// that calls it is joined while that lock is held.
std::atomic<UPF_Handle> g_flag{0};

void setBits(UPF_Handle flag, uint32_t bits) {
    UPF_Flag_Set(UPF_SET_OR, nullptr, flag, bits);
}

void onPlayEnded() {
    if (UPF_Handle flag = g_flag.load()) setBits(flag, kBitEnded);
}

// The queue's form of a text: GBK, zero-padded over the whole text area, so that equal
// texts compare equal byte for byte.
void toQueueText(const char* utf8, char (&out)[SM_TEXT_SIZE]) {
    char source[SM_TEXT_SIZE + 1];
    size_t length = strnlen(utf8, SM_TEXT_SIZE);  // a full text area may lack its terminator
    std::memcpy(source, utf8, length);
    source[length] = '\0';
    char converted[SM_TEXT_SIZE] = {};
    Str_UTF8ToGBK(source, converted, SM_TEXT_SIZE);
    std::memset(out, 0, SM_TEXT_SIZE);
    std::memcpy(out, converted, strnlen(converted, SM_TEXT_SIZE - 1));
}

void clearCurrent(SM_Manager* m) {
    m->current = tagSM_ManageInfo_t{};
}

bool synthesize(SM_Manager* m, tagSM_ManageInfo_t& entry) {
    if (entry.stData.iParam2 != 0) return false;
    std::unique_ptr<uint8_t[]> pcm;
    uint32_t length = 0;
    int result;
    {
        UPF_ScopedLock g(m->tts.hWork);
        result = TTSC_Synthesize(&m->tts, entry.stData.acText, &pcm, &length);
    }
    if (result != 0 || !pcm || length == 0) {
        UPF_DebugLog("[SM] prompt skipped (%d)\n", result);
        return false;
    }
    entry.stCtrl.pPcm = std::move(pcm);
    entry.stCtrl.uiPcmLen = length;
    entry.stCtrl.stFormat = SM_PROMPT_FORMAT;
    return true;
}

// Starts the oldest waiting prompt; entries that give no sound are skipped.
void startNext(SM_Manager* m) {
    while (m->iEnabled.load() && !m->iPlaying.load()) {
        clearCurrent(m);
        {
            UPF_ScopedLock g(m->hMutex);
            if (m->queue.empty()) return;
            m->current = std::move(m->queue.front());
            m->queue.pop_front();
            m->iPlaying = 1;
        }
        if (synthesize(m, m->current) && SMAP_Play(m->player.get(), &m->current) == 0) return;
        m->iPlaying = 0;
    }
}

int soundTask(void* arg) {
    auto* m = static_cast<SM_Manager*>(arg);
    // Loading the voice is slow: done here, it keeps off the start-up path.
    // The control is the sound task's alone from now on.
    if (TTSC_Init(&m->tts) != 0) UPF_DebugLog("[SM] speech not ready\n");
    // A process that ends without the way out still stops this task and joins the player's
    // thread at exit: once speech is up (no prompt plays before), so that exit runs it
    // before it tears down what speech made.
    pellox::life::runAtExitFromHere();
    for (;;) {
        uint32_t bits = 0;
        if (UPF_Flag_Wait(UPF_WAIT_ANY | UPF_WAIT_CONSUME, &bits, m->hFlag, kWaitBits, UPF_WAIT_FOREVER) !=
            UPF_OK)
            break;
        if (bits & kBitQuit) break;
        if (bits & kBitEnded) {
            TTSC_Stop(&m->tts);
            SMAP_Stop(m->player.get());
            clearCurrent(m);
            m->iPlaying = 0;
            setBits(m->hFlag, kBitStart);
        }
        if (bits & kBitStart) startNext(m);
    }
    setBits(m->hFlag, kBitTaskEnded);
    return 0;
}

void destroy(std::unique_ptr<SM_Manager>& m) {
    if (!m) return;
    if (m->bStarted) {
        setBits(m->hFlag, kBitQuit);
        UPF_Task_Join(m->hTask);
    }
    if (m->hTask) UPF_Task_Delete(m->hTask);
    // Joins the player's thread, whose end call may still set a bit on the flag.
    SMAP_Destroy(&m->player);
    g_flag = 0;
    if (m->hFlag) UPF_Flag_Delete(&m->hFlag, kFlagName);
    TTSC_Destroy(&m->tts);
    if (m->hMutex) UPF_Mutex_Delete(m->hMutex, kMutexName);
    m.reset();
}

}  // namespace

int SM_PlaySound(const tagSM_SoundData_t* request) {
    if (!request) return -2;
    if (request->iParam2 != 0) return -1;
    std::shared_lock<std::shared_mutex> life(lifeLock());
    SM_Manager* m = manager().get();
    if (!m) return -1;
    tagSM_ManageInfo_t entry;
    entry.stData = *request;
    toQueueText(request->acText, entry.stData.acText);
    entry.stData.uiTextLen = static_cast<uint32_t>(strnlen(entry.stData.acText, SM_TEXT_SIZE)) + 1;
    entry.iQueued = 1;
    if (!m->iEnabled.load()) return -1;
    {
        UPF_ScopedLock g(m->hMutex);
        if (request->iFunID == SM_KIND_EXCLUSIVE && (m->iPlaying.load() || !m->queue.empty())) return -1;
        m->queue.push_back(std::move(entry));
    }
    setBits(m->hFlag, kBitStart);
    return 0;
}

int SM_CancelSound(int32_t, int32_t, int32_t, int32_t, const char* text) {
    return SM_CancelSoundTold(text, nullptr);
}

int SM_CancelSoundTold(const char* text, bool* withdrawn) {
    if (withdrawn) *withdrawn = false;
    std::shared_lock<std::shared_mutex> life(lifeLock());
    SM_Manager* m = manager().get();
    if (!m) return -1;
    if (!text) return -2;
    char wanted[SM_TEXT_SIZE];
    toQueueText(text, wanted);
    UPF_ScopedLock g(m->hMutex);
    for (auto it = m->queue.begin(); it != m->queue.end(); ++it) {
        if (std::memcmp(it->stData.acText, wanted, SM_TEXT_SIZE) == 0) {
            m->queue.erase(it);
            if (withdrawn) *withdrawn = true;
            break;
        }
    }
    return 0;
}

int SM_ClearSound() {
    std::shared_lock<std::shared_mutex> life(lifeLock());
    if (SM_Manager* m = manager().get()) {
        UPF_ScopedLock g(m->hMutex);
        m->queue.clear();
    }
    return 0;
}

int SM_IsPlaying() {
    std::shared_lock<std::shared_mutex> life(lifeLock());
    SM_Manager* m = manager().get();
    if (!m) return 0;
    UPF_ScopedLock g(m->hMutex);
    return m->iPlaying.load() || !m->queue.empty() ? 1 : 0;
}

int SM_Enable(int on) {
    std::shared_lock<std::shared_mutex> life(lifeLock());
    SM_Manager* m = manager().get();
    if (!m) return -1;
    m->iEnabled = on ? 1 : 0;
    if (on) setBits(m->hFlag, kBitStart);
    return 0;
}

int SM_Init() {
    std::unique_lock<std::shared_mutex> life(lifeLock());
    auto& m = manager();
    if (m) return 0;
    m = std::make_unique<SM_Manager>();
    pellox::life::atWayOut(pellox::life::Stage::kSound, "sound", [] { SM_Uninit(); });
    // The task record's argument and priority are not used; the task is started with the manager.
    UPF_TaskRecord record{soundTask, reinterpret_cast<void*>(static_cast<uintptr_t>(512)), 4};
    if (UPF_Mutex_Create(&m->hMutex, kMutexName) != UPF_OK ||
        UPF_Flag_Create(&m->hFlag, kFlagName) != UPF_OK) {
        destroy(m);
        return -1;
    }
    if (UPF_Task_Create(&m->hTask, kTaskName, &record) != UPF_OK) {
        m->hTask = 0;  // a task of that name that exists is not ours
        destroy(m);
        return -1;
    }
    if (SMAP_Create(&m->player) != 0) {
        destroy(m);
        return -1;
    }
    g_flag = m->hFlag;
    SMAP_SetEndFunc(m->player.get(), onPlayEnded);
    return 0;
}

int SM_StartTask() {
    std::shared_lock<std::shared_mutex> life(lifeLock());
    SM_Manager* m = manager().get();
    if (!m) return -1;
    if (m->bStarted.exchange(true)) return 0;
    // The task reads the manager it is given; the argument of the task record is unused.
    if (UPF_Task_Start(m->hTask, m) != UPF_OK) {
        m->bStarted = false;
        return -1;
    }
    return 0;
}

int SM_Uninit() {
    std::unique_lock<std::shared_mutex> life(lifeLock());
    destroy(manager());
    return 0;
}
