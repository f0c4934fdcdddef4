// The live console's packets, the texts the client acts on, "best_scale"'s sizes, the console's
// command line and folder, and the minimise warning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "meeting/BestScale.h"
#include "meeting/IpcPacket.h"
#include "meeting/LiveConsoleLaunch.h"
#include "meeting/MinimizeWarning.h"

namespace {

using platform::RECT;

// A received message: the header as given, then `text`.
std::string Message(int32_t capacity, int32_t id, int32_t length, const std::string& text) {
  // The header is three 4-byte numbers in the machine's own byte order: capacity at 0, id at 4,
  // length at 8. They are written as given and not checked against the text, so a case can claim
  // 10 bytes and carry 5.
  std::string bytes(12, '\0');
  std::memcpy(&bytes[0], &capacity, 4);
  std::memcpy(&bytes[4], &id, 4);
  std::memcpy(&bytes[8], &length, 4);
  return bytes + text;
}

// For a refused message only rc and printed count. An empty printed demands silence, because the
// captured output is compared whole.
struct CopyCase {
  const char* name;
  std::string message;
  int rc;
  std::string text;     // when accepted
  std::string printed;  // on standard output
};

TEST(IpcPacket, ReceivedMessagesAreAcceptedOnlyWithinTheLimitAndWhole) {
  const std::string k1024(1024, 'a');
  // The cases sit on both sides of each limit: 1024 against 1025 bytes, and 11 bytes where a
  // header needs 12. Only a length out of range prints a line; a truncated message is refused
  // silently. The sixteen zeros after the text are optional, and the text ends at its first zero
  // byte, so "ab\0cd" with length 5 reads as "ab".
  const std::vector<CopyCase> cases = {
      {"empty text", Message(0, 7, 0, std::string(16, '\0')), 0, "", ""},
      {"1024 bytes", Message(1024, 8, 1024, k1024 + std::string(16, '\0')), 0, k1024, ""},
      {"no trailer", Message(5, 9, 5, "hello"), 0, "hello", ""},
      {"1025 bytes", Message(1025, 8, 1025, k1024 + "a"), -1, "",
       "The msg size(1025) is over the limitation: [0,1024]\r\n"},
      {"negative length", Message(0, 8, -1, ""), -1, "", "The msg size(-1) is over the limitation: [0,1024]\r\n"},
      {"shorter than its header", Message(4, 1, 4, "").substr(0, 11), -1, "", ""},
      {"shorter than its length", Message(10, 1, 10, "short"), -1, "", ""},
      {"zero byte in the text", Message(5, 3, 5, std::string("ab\0cd", 5)), 0, "ab", ""},
  };
  for (const CopyCase& c : cases) {
    // Null at the start of each round, so an accepted case must allocate and a refused one must
    // leave it null.
    IpcPacket* packet = nullptr;
    // Each capture has to be ended by GetCapturedStdout before the next round starts one, since
    // googletest allows a single stdout capture at a time.
    testing::internal::CaptureStdout();
    const int rc = ipc_msg_copy(c.message.data(), c.message.size(), &packet);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.name;
    EXPECT_EQ(rc, c.rc) << c.name;
    if (c.rc == 0) {
      // An assertion rather than an expectation, because the next check dereferences the packet.
      ASSERT_NE(packet, nullptr) << c.name;
      EXPECT_EQ(IpcPacketText(*packet), c.text) << c.name;
    } else {
      EXPECT_EQ(packet, nullptr) << c.name;
    }
    ipc_pkt_free(packet);
  }
  IpcPacket* packet = nullptr;
  // Twelve bytes would be a whole header, so it is the null message that is refused here, and the
  // null packet address below.
  EXPECT_EQ(ipc_msg_copy(nullptr, 12, &packet), -1);
  const std::string message = Message(0, 1, 0, "");
  EXPECT_EQ(ipc_msg_copy(message.data(), message.size(), nullptr), -1);
}

TEST(IpcPacket, APacketIsReusedWhileItsCapacityHoldsTheTextAndFreedWhenRefused) {
  IpcPacket* packet = nullptr;
  const std::string big = Message(100, 1, 100, std::string(100, 'b'));
  ASSERT_EQ(ipc_msg_copy(big.data(), big.size(), &packet), 0);
  // Kept only to compare addresses. Once the larger message has been copied it may point to freed
  // memory and must not be read.
  IpcPacket* const first = packet;
  EXPECT_EQ(first->capacity, 100);

  const std::string small = Message(4, 2, 4, "show");
  ASSERT_EQ(ipc_msg_copy(small.data(), small.size(), &packet), 0);
  // Four bytes fit in the capacity of 100, so the same block is used again. Id and length are
  // overwritten while capacity stays at what was allocated, not the 4 in the message. The text
  // must stop at the new length, or the old 'b' bytes would follow "show".
  EXPECT_EQ(packet, first);
  EXPECT_EQ(packet->capacity, 100);
  EXPECT_EQ(packet->id, 2);
  EXPECT_EQ(packet->length, 4);
  EXPECT_EQ(IpcPacketText(*packet), "show");

  // 200 is more than the 100 held, so the packet has to grow. The address is not checked, as the
  // allocator may hand back any block.
  const std::string larger = Message(200, 3, 200, std::string(200, 'c'));
  ASSERT_EQ(ipc_msg_copy(larger.data(), larger.size(), &packet), 0);
  EXPECT_EQ(packet->capacity, 200);
  EXPECT_EQ(IpcPacketText(*packet), std::string(200, 'c'));

  // A refused message frees the packet passed in (ASan would report it lost otherwise).
  const std::string bad = Message(0, 4, 2000, "");
  // The length of 2000 makes the copy print its limit line; capturing it keeps the test's own
  // output clear.
  testing::internal::CaptureStdout();
  EXPECT_EQ(ipc_msg_copy(bad.data(), bad.size(), &packet), -1);
  testing::internal::GetCapturedStdout();
  // With the pointer back at null the caller has nothing left to free, which is why the test ends
  // without ipc_pkt_free.
  EXPECT_EQ(packet, nullptr);
}

TEST(IpcPacket, SentPacketsCarryCapacityIdLengthTextAndSixteenZeros) {
  IpcPacket* packet = ipc_pkt_make(IPC_MSG_TEST, "test");
  ASSERT_NE(packet, nullptr);
  // 12 header bytes, 4 of text and 16 zeros make 32.
  ASSERT_EQ(IpcPacketSize(*packet), 32u);
  // The packet goes out as it lies in memory, so the header fields and the text must stay
  // adjacent, without padding between them.
  const std::string wire(reinterpret_cast<const char*>(packet), IpcPacketSize(*packet));
  EXPECT_EQ(wire, Message(4, 106, 4, "test") + std::string(16, '\0'));
  // What we send, we accept.
  IpcPacket* copy = nullptr;
  ASSERT_EQ(ipc_msg_copy(wire.data(), wire.size(), &copy), 0);
  EXPECT_EQ(IpcPacketText(*copy), "test");
  ipc_pkt_free(copy);
  ipc_pkt_free(packet);

  packet = ipc_pkt_make(IPC_MSG_QUIT, "");
  ASSERT_NE(packet, nullptr);
  // An empty text still carries the header and the zeros: 12 + 0 + 16.
  EXPECT_EQ(IpcPacketSize(*packet), 28u);
  EXPECT_EQ(packet->capacity, 0);
  ipc_pkt_free(packet);
  // The 1024-byte limit holds for sending too; a longer text gives null and no packet to free.
  EXPECT_EQ(ipc_pkt_make(1, std::string(1025, 'x')), nullptr);
}

TEST(ConsoleText, TheFourTextsActWhateverTheirCaseAndNothingElseDoes) {
  // Case is ignored but the whole text must match: one character more, one fewer or a leading
  // space gives kNone. "test", which the client itself sends, means nothing when received.
  const std::vector<std::pair<std::string, ConsoleText>> cases = {
      {"live_start", ConsoleText::kLiveStart}, {"LIVE_START", ConsoleText::kLiveStart},
      {"Live_Pause", ConsoleText::kLivePause}, {"live_stop", ConsoleText::kLiveStop},
      {"BEST_scale", ConsoleText::kBestScale}, {"live_start2", ConsoleText::kNone},
      {"live_star", ConsoleText::kNone},       {" live_stop", ConsoleText::kNone},
      {"", ConsoleText::kNone},                {"test", ConsoleText::kNone},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseConsoleText(text), expected) << text;
}

// Takes a width and a height, while RECT holds edges: At(1920, 0, 1280, 1024) is {1920, 0, 3200,
// 1024}.
RECT At(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

platform::MonitorInfo Display(RECT full, RECT work) { return {full, work, false}; }

TEST(BestScale, OneDisplayMovesTheVisibleMainWindowToTheLargestFittingSize) {
  const std::vector<platform::MonitorInfo> one = {Display(At(0, 0, 1920, 1080), At(0, 0, 1920, 1040))};
  const meeting::MeetingWindowState main{true, true, At(100, 100, 800, 600)};
  const meeting::BestScalePlan plan = meeting::PlanBestScale(one, main, {});
  EXPECT_TRUE(plan.main.run);
  EXPECT_FALSE(plan.main.doubleClick);
  EXPECT_TRUE(plan.main.restore);
  ASSERT_TRUE(plan.main.move);
  // The size is centred in the work area, not the full display: (1920 - 1600) / 2 = 160 and (1040
  // - 992) / 2 = 24.
  EXPECT_EQ(*plan.main.move, At(160, 24, 1600, 992));
  EXPECT_FALSE(plan.second.run);

  // Full screen: left by a double-click first. Hidden on a single display: not moved.
  const meeting::BestScalePlan full = meeting::PlanBestScale(one, {true, true, At(0, 0, 1920, 1080)}, {});
  // The window's rectangle equals the display's full area, which is what asks for the
  // double-click.
  EXPECT_TRUE(full.main.doubleClick);
  const meeting::BestScalePlan hidden = meeting::PlanBestScale(one, {true, false, At(0, 0, 800, 600)}, {});
  EXPECT_TRUE(hidden.main.run);
  EXPECT_FALSE(hidden.main.restore);
  EXPECT_FALSE(hidden.main.move);
}

TEST(BestScale, TwoDisplaysPutTheSecondScreenWindowOnTheSecond) {
  const std::vector<platform::MonitorInfo> two = {Display(At(0, 0, 1920, 1080), At(0, 0, 1920, 1040)),
                                                  Display(At(1920, 0, 1280, 1024), At(1920, 0, 1280, 1024))};
  const meeting::BestScalePlan plan =
      meeting::PlanBestScale(two, {true, false, At(0, 0, 800, 600)}, {true, true, At(1920, 0, 1280, 1024)});
  EXPECT_TRUE(plan.main.restore);  // hidden, but there are two displays
  EXPECT_TRUE(plan.second.run);
  // This window covers the whole second display, so it too has to leave full screen before it is
  // moved.
  EXPECT_TRUE(plan.second.doubleClick);
  EXPECT_TRUE(plan.second.restore);
  ASSERT_TRUE(plan.second.move);
  // 1280 × 720 does not fit: 1280 is not less than 1280.
  EXPECT_EQ(*plan.second.move, At(2048, 208, 1024, 608));
}

TEST(BestScale, NoWindowOrNoDisplayOrNoFittingSizeDoesNothing) {
  const std::vector<platform::MonitorInfo> one = {Display(At(0, 0, 1920, 1080), At(0, 0, 1920, 1040))};
  const meeting::BestScalePlan none = meeting::PlanBestScale(one, {}, {});
  EXPECT_FALSE(none.main.run);
  EXPECT_FALSE(none.second.run);
  // Both windows exist and are visible here, so the empty display list alone must stop the plan.
  const meeting::BestScalePlan noDisplay = meeting::PlanBestScale({}, {true, true, At(0, 0, 800, 600)}, {true, true, {}});
  EXPECT_FALSE(noDisplay.main.run);
  EXPECT_FALSE(noDisplay.second.run);
  // A size must be strictly smaller than the area: 320 is not less than 320, so there is no result
  // despite the ample height.
  EXPECT_FALSE(meeting::BestScaleRect(At(0, 0, 320, 400), meeting::kMainWindowExtraHeight));
  // One pixel more than 320 x 272 each way is just enough. The spare pixel halves to 0 in integer
  // division, so the window stays at the origin.
  EXPECT_EQ(meeting::BestScaleRect(At(0, 0, 321, 273), meeting::kMainWindowExtraHeight), At(0, 0, 320, 272));
}


struct CommandCase {
  const char* name;
  int monitors;
  bool dualScreen;
  platform::HWND second;
  bool showAfterStart;
  std::vector<std::string> expected;
};

TEST(LiveConsoleCommand, EveryOptionIsOneArgumentAndTheFlagsFollowTheDisplaysAndTheButton) {
  const auto tail = [](const char* second, std::initializer_list<const char*> extra) {
    std::vector<std::string> v = {"--zhumuMainWin", "4097", "--zhumuMainWinFromSecondScreen", second,
                                  "--domain", "北京.olvex.example", "--token", "tok en\"&;$(x)", "--busId", "",
                                  "--ipcName", "ipc:///run/user/1000/olvex_interact/olvex_obs_42.ipc",
                                  "--meetingId", "18446744073709551615", "--olvexVersion", "1.0.5.0"};
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
  };
  const auto withDouble = [](std::vector<std::string> v) {
    v.insert(v.begin(), "--doublescreen");
    return v;
  };
  const std::vector<CommandCase> cases = {
      {"one monitor, dual-screen off", 1, false, 0, false, tail("0", {})},
      {"one monitor, dual-screen on", 1, true, 0, false, tail("0", {})},
      {"two monitors, dual-screen off", 2, false, 0, false, tail("0", {})},
      {"two monitors, dual-screen on", 2, true, 8193, false, withDouble(tail("8193", {}))},
      {"three monitors, no second-screen window", 3, true, 0, false, withDouble(tail("0", {}))},
      {"the button's launch", 1, false, 0, true, tail("0", {"--show-after-start"})},
  };
  for (const CommandCase& c : cases) {
    meeting::LiveConsoleCommand command;
    command.monitors = c.monitors;
    command.dualScreenEnabled = c.dualScreen;
    command.mainWindow = 4097;
    command.secondScreenWindow = c.second;
    command.domain = u"北京.olvex.example";
    command.token = "tok en\"&;$(x)";  // reaches the console as it is: no shell, no quoting
    command.ipcAddress = "ipc:///run/user/1000/olvex_interact/olvex_obs_42.ipc";
    command.meetingNumber = UINT64_MAX;
    command.showAfterStart = c.showAfterStart;
    EXPECT_EQ(meeting::LiveConsoleArguments(command), c.expected) << c.name;
  }
}

TEST(LiveConsoleCommand, TheFolderFollowsTheSystemsWordSize) {
  EXPECT_EQ(meeting::LiveConsoleFolder("/opt/olvex", true), "/opt/olvex/obs64/bin/64bit");
  EXPECT_EQ(meeting::LiveConsoleFolder("/opt/olvex", false), "/opt/olvex/obs/bin/32bit");
}

TEST(MinimizeWarning, OnlyWhileRecordedAndWithCancelOnTwoDisplays) {
  struct Case {
    int flag, monitors;
    bool show, okCancel;
  };
  for (const Case& c : std::vector<Case>{{1, 1, true, false}, {1, 2, true, true}, {1, 3, true, true},
                                         {0, 1, false, false}, {0, 2, false, false}, {2, 2, false, false}}) {
    const meeting::MinimizeWarning w = meeting::PlanMinimizeWarning(c.flag, c.monitors);
    EXPECT_EQ(w.show, c.show) << c.flag << "/" << c.monitors;
    EXPECT_EQ(w.okCancel, c.okCancel) << c.flag << "/" << c.monitors;
  }
}

}  // namespace
