// Whether the host is warned that the meeting window was minimised while the class is recorded
// (the audience then sees nothing), and with which buttons.
#pragma once

#include <string_view>

namespace meeting {

inline constexpr std::u16string_view kMinimizedWarningText =
    u"您已将会场窗口最小化，请取消最小化，否则观众将看不到会场画面内容！";

struct MinimizeWarning {
  bool show = false;      // only while the recording flag is 1
  bool okCancel = false;  // two monitors or more: Cancel restores the window that was minimised
};

MinimizeWarning PlanMinimizeWarning(int recordingFlag, int monitors);

}  // namespace meeting
