/*
 * Passes the console's lock name and executable name to the general lock test and process search.
 */
#include "platform/os/LiveConsole.h"

#include "platform/os/LockFile.h"
#include "platform/os/Process.h"

namespace platform::os {

bool IsLiveConsoleRunning() { return IsLockHeld(kLiveConsoleLock); }

bool KillLiveConsole() { return KillProcessByName(kLiveConsoleExecutable, SIGKILL); }

}  // namespace platform::os
