// OlvexLiveConsole, the stand-in live console (see README.md).
#include <QApplication>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/LiveConsole.h"
#include "platform/os/LockFile.h"
#include "tools/live-console/ConsoleOptions.h"
#include "tools/live-console/LiveConsole.h"

namespace {

std::string Env(const char* name) {
  // Building a std::string from a null pointer is undefined, so an unset variable becomes an empty
  // string.
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  // A stand-in never outlives the program that started it (a test, or a client that crashed).
  const pid_t parent = getppid();
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) return 0;
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::vector<std::string> warnings;
  const auto options = console::ParseConsoleOptions(args, error, warnings);
  for (const std::string& warning : warnings) std::fprintf(stderr, "OlvexLiveConsole: %s\n", warning.c_str());
  if (!options) {
    std::fprintf(stderr, "OlvexLiveConsole: %s\n", error.c_str());
    return 2;
  }
  const auto script = console::ParseScript(Env("OLVEX_CONSOLE_SCRIPT"));
  if (!script) {
    std::fprintf(stderr, "OlvexLiveConsole: OLVEX_CONSOLE_SCRIPT is not \"ms:text;ms:text...\"\n");
    return 2;
  }
  const int bindDelayMs = std::atoi(Env("OLVEX_CONSOLE_BIND_DELAY_MS").c_str());

  // The lock is the client's running test: one console per user.
  platform::os::LockFile lock;
  if (!lock.Acquire(platform::os::kLiveConsoleLock)) {
    std::fprintf(stderr, "OlvexLiveConsole: another console of this user is running\n");
    return 3;
  }

  QApplication app(argc, argv);
  console::LiveConsole liveConsole(*options, *script, Env("OLVEX_CONSOLE_RECORD"));
  liveConsole.Record("started");
  // What it was told, for tests; of the token only whether it came.
  const console::ConsoleOptions& o = *options;
  liveConsole.Record(std::string("options doublescreen=") + (o.doubleScreen ? "1" : "0") + " main=" + o.mainWindow +
                     " second=" + o.secondWindow + " domain=" + o.domain + " busId=" + o.busId + " meetingId=" +
                     o.meetingId + " version=" + o.version + " token=" + (o.token.empty() ? "empty" : "given") +
                     " show-after-start=" + (o.showAfterStart ? "1" : "0"));
  if (!liveConsole.Start(bindDelayMs < 0 ? 0 : bindDelayMs)) {
    std::fprintf(stderr, "OlvexLiveConsole: no socket\n");
    return 4;
  }
  const int code = app.exec();
  liveConsole.Record("exit " + std::to_string(code));
  return code;
}
