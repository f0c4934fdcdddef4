// A private Xvfb for a test process that needs a real X server (the xcb platform): made as a
// global object, so it starts before main and before the toolkit's application; it lets the
// server pick a free display, points DISPLAY at it and selects the xcb platform. Each entry of
// `screens` is one X screen ("1280x800x24"); Qt sees every X screen as a monitor of its own.
// No window manager runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace olvex::test {

class PrivateXvfb {
 public:
  explicit PrivateXvfb(const std::vector<std::string>& screens = {"1280x800x24"});
  ~PrivateXvfb();
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  // False when the server did not start (tests then find the platform is not xcb).
  bool running() const { return pid_ > 0 && !display_.empty(); }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace olvex::test
