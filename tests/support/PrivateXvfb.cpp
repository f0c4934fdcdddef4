/*
 * Forks an X server, waits on a pipe for the display number it reports, then points the
 * environment at that display.
 */
#include "tests/support/PrivateXvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace olvex::test {

PrivateXvfb::PrivateXvfb(const std::vector<std::string>& screens) {
  int fds[2];
  if (pipe(fds) != 0) return;
  // Everything the child needs is made before the fork.
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb", "-displayfd", fd};
  for (size_t i = 0; i < screens.size(); ++i) {
    args.push_back("-screen");
    args.push_back(std::to_string(i));
    args.push_back(screens[i]);
  }
  args.push_back("-nolisten");
  args.push_back("tcp");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  // With the parent's write end still open, read would never see end of file when the server fails
  // to start.
  close(fds[1]);
  char c;
  while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') display_ += c;
  close(fds[0]);
  if (display_.empty()) return;
  // A reply of "99\n" leaves display_ as "99" and DISPLAY as ":99"; without a reply the
  // environment stays unchanged.
  setenv("DISPLAY", (":" + display_).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
}

PrivateXvfb::~PrivateXvfb() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace olvex::test
