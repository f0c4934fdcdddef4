/*
 * Starts child programs, tracks how they end, and finds or signals processes through /proc.
 * SpawnProcess enters each child as running in a map shared under one mutex and starts a detached
 * thread that waits for it; that thread stores the wait status and wakes WaitForChild. Entries
 * stay after the exit, so a status can be asked for later and more than once. FindProcessesByName
 * uses the same map to put running children first, and KillProcessByName signals the first hit.
 */
#include "platform/os/Process.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform::os {
namespace {

// Children started here and, once reaped, their wait status.
struct Children {
  std::mutex mutex;
  std::condition_variable exited;
  std::map<pid_t, std::optional<int>> status;  // nullopt while running
};

Children& children() {
  static Children* c = new Children();  // waiters may still report during static destruction
  return *c;
}

// Each child gets a thread of its own that blocks in waitpid, which reaps it without a SIGCHLD
// handler and leaves no zombie.
void WaitInBackground(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    pid_t rc;
    do {
      rc = waitpid(pid, &status, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) status = 0;  // reaped elsewhere (SIGCHLD ignored): gone, status unknown
    Children& c = children();
    {
      std::lock_guard<std::mutex> lock(c.mutex);
      c.status[pid] = status;
    }
    c.exited.notify_all();
  }).detach();
}

// The real uid of a process, from /proc/<pid>/status; -1 when unreadable.
long ProcessRealUid(const std::string& procDir) {
  std::ifstream in(procDir + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The line lists the real, effective, saved and file system uid; strtol skips the tab and
    // stops after the first number.
    if (line.rfind("Uid:", 0) == 0) return std::strtol(line.c_str() + 4, nullptr, 10);
  }
  return -1;
}

std::string ExecutableName(const std::string& procDir) {
  std::string buf(4096, '\0');
  // readlink adds no terminator, so the buffer is cut to the returned length. A link that cannot
  // be read gives an empty name, which the search passes over.
  const ssize_t n = readlink((procDir + "/exe").c_str(), buf.data(), buf.size());
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  const size_t slash = buf.rfind('/');
  return slash == std::string::npos ? buf : buf.substr(slash + 1);
}

}  // namespace

pid_t SpawnProcess(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workDir) {
  if (program.empty()) {
    errno = ENOENT;
    return -1;
  }
  // The pointers lead into `program` and `args`, which must stay unchanged until the spawn call
  // returns. The two extra slots hold the program name and the closing null.
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  // The child starts with no blocked signals and default handlers, whatever this process set.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  Children& c = children();
  int rc;
  {
    // Held across the spawn so that the waiter's report cannot come before the entry exists.
    std::lock_guard<std::mutex> lock(c.mutex);
    // A bare name such as "xdg-open" is searched for in PATH; one with a slash is taken as a path.
    const bool lookUp = program.find('/') == std::string::npos;
    rc = lookUp ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    // The system can reuse a pid, so this also resets the finished status an earlier child may
    // have left.
    if (rc == 0) c.status[pid] = std::nullopt;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    // The spawn functions return the error number instead of setting errno. It is stored after the
    // clean-up calls so that they cannot overwrite it.
    errno = rc;
    return -1;
  }
  WaitInBackground(pid);
  return pid;
}

bool IsChildRunning(pid_t pid) {
  Children& c = children();
  std::lock_guard<std::mutex> lock(c.mutex);
  const auto it = c.status.find(pid);
  return it != c.status.end() && !it->second.has_value();
}

std::optional<int> WaitForChild(pid_t pid, int timeoutMs) {
  Children& c = children();
  std::unique_lock<std::mutex> lock(c.mutex);
  // An unknown pid gives nullopt just as a timeout does, so the caller cannot tell the two apart.
  if (c.status.find(pid) == c.status.end()) return std::nullopt;
  // Waiting releases the mutex, which lets the background thread store its status. One condition
  // variable serves all children, so the predicate checks that this one has ended.
  c.exited.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return c.status[pid].has_value(); });
  return c.status[pid];
}

std::vector<pid_t> FindProcessesByName(std::string_view text) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  const long uid = static_cast<long>(getuid());
  const pid_t self = getpid();
  while (const dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Keeps purely numeric names: "1234" parses to its end, while "self" yields 0 and is dropped.
    if (pid <= 0 || *end != '\0' || pid == self) continue;
    const std::string dir = std::string("/proc/") + e->d_name;
    if (ProcessRealUid(dir) != uid) continue;
    const std::string name = ExecutableName(dir);
    if (!name.empty() && name.find(text) != std::string::npos) found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  std::sort(found.begin(), found.end());
  // The partition is stable, so both groups keep ascending pid order: 10, 20, 30 with 30 as a
  // running child becomes 30, 10, 20.
  std::stable_partition(found.begin(), found.end(), [](pid_t p) { return IsChildRunning(p); });
  return found;
}

bool KillProcessByName(std::string_view text, int signal) {
  const std::vector<pid_t> found = FindProcessesByName(text);
  return !found.empty() && kill(found.front(), signal) == 0;
}

}  // namespace platform::os
