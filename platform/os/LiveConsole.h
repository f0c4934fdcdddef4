// Ending the live console (the separate broadcasting program) before a class starts and at
// logout, in place of a Toolhelp walk over the running processes; whether one runs, in place of
// its named mutex.
#pragma once

#include <string>

namespace platform::os {

// What the live console's executable name contains.
inline constexpr const char* kLiveConsoleExecutable = "OlvexLiveConsole";
// The per-user lock (in the runtime folder) that the console holds while it runs.
inline constexpr const char* kLiveConsoleLock = "OlvexLiveConsole";

// The executable's file name that is started and ended: kLiveConsoleExecutable, unless a test
// gave its own copy of the console a name of its own (so that it ends only its own console).
std::string LiveConsoleExecutable();
void SetLiveConsoleExecutableForTesting(std::string name);

// The running test: true while a console of this user holds kLiveConsoleLock.
bool IsLiveConsoleRunning();

// Ends (SIGKILL, as a forced termination) the first process of this user whose executable name
// contains LiveConsoleExecutable(), preferring one we started; only that one, without waiting for
// it to exit. True when one was found and signalled.
bool KillLiveConsole();

// Waits up to `timeoutMs` for the running test to turn false; true when it did.
bool WaitForLiveConsoleToEnd(int timeoutMs);

}  // namespace platform::os
