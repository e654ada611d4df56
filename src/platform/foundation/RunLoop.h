// The main thread and its queue: work handed over from any thread runs there in the
// order it was queued, between the event loop's own events.
#pragma once

#include <functional>

namespace pellox::foundation {

// True on the thread that started the process (the one the event loop runs on).
bool isMainThread();

// Queues the work for the main thread and returns at once, also when called there.
void performOnMainThread(std::function<void()> work);

// Runs the work on the main thread and waits for it; runs it inline when called there.
// Returns false (the work not run) when no event loop exists to run it, or from the start of
// the way out (platform/life), when the main thread waits on workers and runs no queue for
// them: then a caller already waiting returns at once and its work is dropped.
bool performOnMainThreadAndWait(std::function<void()> work);

// Main thread only: runs queued work and pending events until the queue stays empty,
// for at most maxRounds items. Returns the number of items still queued.
int settleMainQueue(int maxRounds = 10000);

// Main thread only: processes events until the condition holds or timeoutMs passes, or a
// quit signal came (the program goes on to its way out).
bool waitOnMainUntil(const std::function<bool()>& condition, int timeoutMs);

// Number of queued items not yet run.
int pendingMainQueue();

// Runs the event loop until quitMainLoop() or a quit signal (QuitSignals.h); the
// application must exist. A quit asked or signalled before the loop runs ends it at once.
int runMainLoop();
void quitMainLoop();

}  // namespace pellox::foundation
