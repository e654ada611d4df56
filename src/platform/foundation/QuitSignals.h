// SIGTERM, SIGINT and SIGHUP (the terminal closed) end a program through its way out
// instead of killing it where it stands.
#pragma once

namespace pellox::foundation {

// The first instruction of main: from here on a quit signal is only noted, and the main
// thread acts on it as soon as it can (the event loop ends, or does not start). One the
// parent left ignored stays ignored. Once.
void catchQuitSignals();

// True once a quit signal came; any thread.
bool quitRequested();

// Written to on each quit signal, for the event loop to watch; -1 before catchQuitSignals().
int quitSignalFd();

}  // namespace pellox::foundation
