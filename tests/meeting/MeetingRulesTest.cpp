// The meeting driver's window-free rules: the overlays' layout, the first-run settings rule,
// the init failure texts and the live console's address.
#include <gtest/gtest.h>

#include <regex>

#include "meeting/OverlayLayout.h"
#include "meeting/RoutineRules.h"

namespace {

using platform::RECT;

RECT At(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

// Full screen is judged against this rectangle's size, so the layout cases choose their branch by
// matching or missing 1920 x 1080.
const RECT kDesktop{0, 0, 1920, 1080};

struct LayoutCase {
  const char* name;
  RECT meeting;
  bool toolbarShown;
  RECT badge, inputBar, history;
};

TEST(OverlayLayout, PlacesTheThreeOverlaysForEachCase) {
  // The input bar's top is 68 above the meeting's bottom edge, or 120 with the toolbar shown. The
  // pane is 386 high and ends 10 above the bar: 1012 - 10 - 386 = 616. In a window its top may not
  // rise above 64 below the window's top; then it ends at the bar instead. For 600 x 500 with the
  // toolbar, 480 - 10 - 386 = 84 is above 164, so it starts at 164 with height 316. Its width
  // shrinks to the window's less 20, and neither side goes below 0.
  const LayoutCase cases[] = {
      {"full screen, toolbar hidden", At(0, 0, 1920, 1080), false,
       At(10, 40, 64, 24), At(0, 1012, 552, 36), At(10, 616, 360, 386)},
      {"full screen, toolbar shown", At(0, 0, 1920, 1080), true,
       At(10, 40, 64, 24), At(0, 960, 552, 36), At(10, 564, 360, 386)},
      {"full screen on a moved origin", At(100, 50, 1920, 1080), false,
       At(110, 90, 64, 24), At(100, 1062, 552, 36), At(110, 666, 360, 386)},
      {"one pixel narrower: windowed", At(0, 0, 1919, 1080), false,
       At(20, 72, 64, 24), At(8, 1012, 552, 36), At(20, 616, 360, 386)},
      {"one pixel lower: windowed", At(0, 0, 1920, 1079), true,
       At(20, 72, 64, 24), At(8, 959, 552, 36), At(20, 563, 360, 386)},
      {"windowed, room for the whole pane", At(200, 100, 1000, 700), false,
       At(220, 172, 64, 24), At(208, 732, 552, 36), At(220, 336, 360, 386)},
      {"windowed 600 x 500, toolbar shown", At(200, 100, 600, 500), true,
       At(220, 172, 64, 24), At(208, 480, 552, 36), At(220, 164, 360, 316)},
      {"windowed 600 x 500, toolbar hidden", At(200, 100, 600, 500), false,
       At(220, 172, 64, 24), At(208, 532, 552, 36), At(220, 164, 360, 368)},
      {"windowed narrow and tall", At(0, 0, 300, 800), false,
       At(20, 72, 64, 24), At(8, 732, 552, 36), At(20, 336, 280, 386)},
      {"windowed smaller than the margins", At(0, 0, 10, 100), true,
       At(20, 72, 64, 24), At(8, -20, 552, 36), At(20, 64, 0, 0)},
  };
  for (const LayoutCase& c : cases) {
    // Adds the case's name to a failure of any of the three comparisons.
    SCOPED_TRACE(c.name);
    const meeting::OverlayPlacement p = meeting::PlaceOverlays(c.meeting, kDesktop, c.toolbarShown);
    EXPECT_EQ(p.badge, c.badge);
    EXPECT_EQ(p.inputBar, c.inputBar);
    EXPECT_EQ(p.historyPane, c.history);
  }
}

TEST(OverlayLayout, FullScreenIsExactlyTheDesktopSize) {
  EXPECT_TRUE(meeting::IsFullScreen(At(0, 0, 1920, 1080), kDesktop));
  EXPECT_TRUE(meeting::IsFullScreen(At(1920, 0, 1920, 1080), kDesktop));  // on another screen of that size
  EXPECT_FALSE(meeting::IsFullScreen(At(0, 0, 1919, 1080), kDesktop));
  EXPECT_FALSE(meeting::IsFullScreen(At(0, 0, 1920, 1079), kDesktop));
  // A larger window is not full screen either: the sizes must be equal, and reaching the desktop's
  // size is not enough.
  EXPECT_FALSE(meeting::IsFullScreen(At(0, 0, 1921, 1080), kDesktop));
}

TEST(OverlayLayout, ToolbarCountsAsShownWhileVisibleOrItsWidthChanged) {
  struct Case {
    bool visible;
    int width, previous;
    // The expected value is visible || width != previous. A caller has to store the width after
    // each layout, or a hidden toolbar that was once resized would count as shown for good.
    bool shown;
  } const cases[] = {
      {true, 800, 800, true},    // shown
      {false, 800, 800, false},  // hidden
      {false, 700, 800, true},   // hidden with a changed width: still counts as shown
      {true, 700, 0, true},
      {false, 0, 0, false},      // never laid out, not there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(meeting::ToolbarCountsAsShown(c.visible, c.width, c.previous), c.shown)
        << c.visible << " " << c.width << " " << c.previous;
  }
}

TEST(RoutineRules, FirstRunDefaultsAreDueForEmptyOrLowerCaseF) {
  // Only the first character decides: "foo" is due just as "false" is, while " false" and "False"
  // are not.
  struct Case {
    const char16_t* value;
    bool due;
  } const cases[] = {
      {u"", true},  // also what a missing key reads
      {u"f", true},
      {u"false", true},
      {u"foo", true},
      {u"F", false},
      {u"False", false},
      {u"true", false},
      {u" false", false},
      {u"0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(meeting::FirstRunDefaultsDue(c.value), c.due) << "value";
}

TEST(RoutineRules, InitErrorTextNamesTheCauseAndTheCode) {
  // Codes 16, 17 and 18 have a text of their own; 1 and -3 share the general one. The code is
  // appended in brackets each time, sign included, so a report still tells the shared cases apart.
  EXPECT_EQ(meeting::InitErrorText(16), u"未发现音频设备，请您检查重试 (16)");
  EXPECT_EQ(meeting::InitErrorText(17), u"未发现视频设备，请您检查重试 (17)");
  EXPECT_EQ(meeting::InitErrorText(18), u"操作频繁，请稍后重试 (18)");
  EXPECT_EQ(meeting::InitErrorText(1), u"请检查网络环境或本机设置信息 (1)");
  EXPECT_EQ(meeting::InitErrorText(-3), u"请检查网络环境或本机设置信息 (-3)");
}

TEST(RoutineRules, IpcNameIsAnAbsolutePathInTheRuntimeFolderThatFitsASocket) {
  // The scheme's two slashes and the path's leading one make three.
  EXPECT_EQ(meeting::MakeIpcNameAt("/run/user/1000/olvex_interact", 0), "ipc:///run/user/1000/olvex_interact/olvex_obs_0.ipc");
  // The largest unsigned 64-bit number must come out in full, so the number may not pass through a
  // signed or narrower type.
  EXPECT_EQ(meeting::MakeIpcNameAt("/r", 18446744073709551615ull), "ipc:///r/olvex_obs_18446744073709551615.ipc");
  // 107 bytes of path fit (the 108th is the terminator); 108 do not.
  const std::string tail = "/olvex_obs_1.ipc";
  // The 1 is the leading slash. The tail has 16 bytes, so 1 + 90 + 16 = 107 bytes of path.
  const std::string fits = "/" + std::string(meeting::kMaxIpcPathBytes - tail.size() - 1, 'd');
  EXPECT_EQ(meeting::MakeIpcNameAt(fits, 1).size(), std::string("ipc://").size() + meeting::kMaxIpcPathBytes);
  // A path too long gives an empty string and is not cut short, as a shortened path would name
  // another socket. Callers must check for empty.
  EXPECT_EQ(meeting::MakeIpcNameAt(fits + "d", 1), "");
  EXPECT_EQ(meeting::MakeIpcNameAt("", 1), "");
  EXPECT_EQ(meeting::MakeIpcNameAt("relative/folder", 1), "");
  const std::string now = MakeIpcName();
  // The folder depends on the environment, so only the shape is checked. The first digit may not
  // be 0, which also rules out the number 0 that MakeIpcNameAt accepts above.
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(ipc:///.+/olvex_obs_[1-9][0-9]*\.ipc)"))) << now;
}

}  // namespace
