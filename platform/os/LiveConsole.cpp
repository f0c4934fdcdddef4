#include "platform/os/LiveConsole.h"

#include "platform/os/Process.h"

namespace platform::os {

bool KillLiveConsole() { return KillProcessByName(kLiveConsoleExecutable, SIGKILL); }

}  // namespace platform::os
