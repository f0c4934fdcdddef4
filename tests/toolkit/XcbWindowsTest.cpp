// The toolkit on the xcb platform, under Xvfb (no window manager): a window shown without
// activating leaves the input focus where it was, and windows are placed in screen coordinates,
// as the X server itself reports them for the handle's native window id.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

// A private Xvfb for this process, started before main (and so before the toolkit's
// application): it writes the display it chose to a pipe; the test runs on the xcb platform.
struct PrivateXvfb {
  pid_t pid = -1;
  PrivateXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string display;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    close(fds[0]);
    if (display.empty()) return;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  ~PrivateXvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
} xvfb;

class XcbWindowsTest : public olvex::test::ToolkitTest {
 protected:
  XcbWindowsTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
    x_ = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x_), 0);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(x_)).data->root;
  }
  void TearDown() override {
    xcb_disconnect(x_);
    ToolkitTest::TearDown();
  }
  // Where the server puts the window's top-left corner on the screen.
  bool ScreenPosition(std::uint64_t id, int& x, int& y) {
    auto cookie = xcb_translate_coordinates(x_, static_cast<xcb_window_t>(id), root_, 0, 0);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> r(
        xcb_translate_coordinates_reply(x_, cookie, nullptr), &std::free);
    if (!r) return false;
    x = r->dst_x;
    y = r->dst_y;
    return true;
  }
  xcb_window_t Focus() {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> r(
        xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr), &std::free);
    return r ? r->focus : 0;
  }

  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0;
};

TEST_F(XcbWindowsTest, ShownWithoutActivatingAndPlacedInScreenCoordinates) {
  RecordingWindow first(u"sample_wnd.xml", u"FirstWnd");
  RecordingWindow overlay(u"sample_wnd.xml", u"OverlayWnd");
  HWND hf = first.Create(0, u"first", WS_OVERLAPPEDWINDOW, 0, 40, 40, 400, 300);
  HWND ho = overlay.Create(hf, u"overlay", WS_OVERLAPPEDWINDOW, 0, 20, 40, 200, 100);
  ShowWindow(hf, SW_SHOW);
  SetForegroundWindow(hf);
  xcb_window_t firstId = static_cast<xcb_window_t>(GetNativeWindowId(hf));
  ASSERT_TRUE(olvex::test::PumpUntil([&] { return Focus() == firstId; }, 5000));

  ShowWindow(ho, SW_SHOWNOACTIVATE);
  MoveWindow(ho, 250, 180, 200, 100);
  std::uint64_t overlayId = GetNativeWindowId(ho);
  int x = 0, y = 0;
  ASSERT_TRUE(olvex::test::PumpUntil([&] { return ScreenPosition(overlayId, x, y) && x == 250 && y == 180; }, 5000))
      << x << "," << y;
  olvex::test::PumpFor(100);
  EXPECT_EQ(Focus(), firstId) << "the overlay took the focus";
  EXPECT_TRUE(IsWindowVisible(ho));
  RECT r;
  ASSERT_TRUE(GetWindowRect(ho, r));
  EXPECT_EQ(r.left, 250);
  EXPECT_EQ(r.top, 180);
}

}  // namespace
