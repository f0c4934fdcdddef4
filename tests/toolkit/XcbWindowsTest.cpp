// The toolkit on the xcb platform, under Xvfb (no window manager): a window shown without
// activating leaves the input focus where it was, and windows are placed in screen coordinates,
// as the X server itself reports them for the handle's native window id.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/PrivateXvfb.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;
using olvex::test::RecordingWindow;

namespace {

// The X server of this process, up before main.
olvex::test::PrivateXvfb xvfb;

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

  // The pixel at (x, y) of the window as the server holds it (0xRRGGBB), -1 when unreadable.
  long Pixel(std::uint64_t id, int x, int y) {
    auto cookie = xcb_get_image(x_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(id), static_cast<int16_t>(x),
                                static_cast<int16_t>(y), 1, 1, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> r(xcb_get_image_reply(x_, cookie, nullptr), &std::free);
    if (!r || xcb_get_image_data_length(r.get()) < 4) return -1;
    const uint8_t* p = xcb_get_image_data(r.get());  // 24-bit depth: blue, green, red, pad
    return static_cast<long>(p[2]) << 16 | static_cast<long>(p[1]) << 8 | p[0];
  }

  xcb_connection_t* x_ = nullptr;
  xcb_window_t root_ = 0;
};

// The call made after the first frame finds the frame on the server already; a window that is
// never shown gets it after the latest time, and each call runs once.
TEST_F(XcbWindowsTest, CallAfterFirstFrameRunsOnceTheFrameIsOnTheServer) {
  RecordingWindow shown(u"sample_wnd.xml", u"ShownWnd");
  RecordingWindow hidden(u"sample_wnd.xml", u"HiddenWnd");
  HWND hs = shown.Create(0, u"shown", WS_OVERLAPPEDWINDOW, 0, 40, 40, 400, 300);
  HWND hh = hidden.Create(0, u"hidden", WS_OVERLAPPEDWINDOW, 0, 40, 40, 400, 300);
  ShowWindow(hs, SW_SHOW);
  const std::uint64_t id = GetNativeWindowId(hs);
  int shownCalls = 0, hiddenCalls = 0;
  long pixel = -1;
  CallAfterFirstFrame(hs, [&] {
    ++shownCalls;
    pixel = Pixel(id, 2, 2);  // the root layout's background
  }, 5000);
  const auto began = std::chrono::steady_clock::now();
  CallAfterFirstFrame(hh, [&] { ++hiddenCalls; }, 300);
  ASSERT_TRUE(olvex::test::PumpUntil([&] { return shownCalls > 0; }, 5000));
  EXPECT_EQ(pixel, 0x202020) << "called before the frame reached the server";
  ASSERT_TRUE(olvex::test::PumpUntil([&] { return hiddenCalls > 0; }, 5000));
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(300));
  olvex::test::PumpFor(5100 - 300);  // past the shown window's latest time too
  EXPECT_EQ(shownCalls, 1);
  EXPECT_EQ(hiddenCalls, 1);
}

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
