/*
 * Sets up a picture program's folders and environment, then saves parts of the screen as image
 * files through Qt. SaveWindow asks WindowArea for the frame and hands it to SaveScreenArea, which
 * needs a running QGuiApplication. Whatever covers the window on the screen is in the picture too.
 */
#include "tests/lobby/ScreenGrab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"

namespace fs = std::filesystem;

namespace lobby_test {

std::optional<fs::path> StartScreens(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return std::nullopt;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);

  const fs::path state = olvex::test::SharedBackend().stateDir();
  fs::create_directories(state / "app");
  SetModuleDirForTesting(Utf8ToWide((state / "app").string()));
  // The last argument replaces a value already in the environment, so the user's own setting
  // cannot win.
  setenv("XDG_CONFIG_HOME", (state / "config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (state / "cache").c_str(), 1);
  return out;
}

void Settle(int ms) { olvex::test::PumpFor(ms); }

bool SaveScreenArea(const fs::path& file, platform::RECT area) {
  const int m = 8;
  // Window 0 is the whole screen, so the offsets are screen coordinates. The origin moves out by m
  // and the size grows by twice that: a 100x50 area asks for 116x66.
  QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.left - m, area.top - m, area.Width() + 2 * m,
                                                              area.Height() + 2 * m);
  const bool ok = !shot.isNull() && shot.save(QString::fromStdString(file.string()));
  std::printf("%s %s (%dx%d)\n", ok ? "saved" : "FAILED", file.c_str(), shot.width(), shot.height());
  return ok;
}

platform::RECT WindowArea(platform::HWND window) {
  platform::RECT rc;
  platform::GetWindowRect(window, rc);
  return rc;
}

bool SaveWindow(const fs::path& file, platform::HWND window) { return SaveScreenArea(file, WindowArea(window)); }

}  // namespace lobby_test
