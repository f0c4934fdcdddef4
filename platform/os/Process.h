// Starting and ending other programs, in place of CreateProcess and a Toolhelp walk.
//
// A program is started from an argument vector: no shell and no quoting is involved, so every
// argument reaches the child exactly as given. Every child started here is reaped by the time
// it exits (a small waiter per child), so none is left behind as a zombie, and no SIGCHLD
// handler is installed.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

// Starts `program` (a path; a bare name is looked up in PATH) with `args` after argv[0] (which
// is `program`), in the folder `workDir` (empty = ours), with our environment and default
// signal dispositions. Returns the child's pid, or -1 with errno set when it could not be
// started (missing program, missing folder ...).
pid_t SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workDir = {});

// For children started by SpawnProcess: true while the child has not exited.
bool IsChildRunning(pid_t pid);
// Waits up to `timeoutMs` for a child started by SpawnProcess to exit. Returns its wait status
// (as waitpid gives it), or nothing on time-out or for a pid we did not start.
std::optional<int> WaitForChild(pid_t pid, int timeoutMs);

// Processes of this user (real uid), other than this one, whose executable's file name
// contains `text` (case-sensitive). Children we started come first, then the rest by pid.
std::vector<pid_t> FindProcessesByName(std::string_view text);

// Sends `signal` to the first process of FindProcessesByName(text): only that one, and
// without waiting for it to end. True when one was found and signalled.
bool KillProcessByName(std::string_view text, int signal = SIGKILL);

}  // namespace platform::os
