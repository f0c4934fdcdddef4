/*
 * Holds the driver's decisions as plain functions of their inputs; MakeIpcName only fetches the
 * folder and the clock and leaves the naming to MakeIpcNameAt.
 */
#include "meeting/RoutineRules.h"

#include <time.h>

#include "app/TextUtil.h"
#include "platform/os/Folders.h"

namespace meeting {

std::u16string InitErrorText(int code) {
  std::u16string text;
  switch (code) {
    case 18: text = u"操作频繁，请稍后重试"; break;
    case 16: text = u"未发现音频设备，请您检查重试"; break;
    case 17: text = u"未发现视频设备，请您检查重试"; break;
    default: text = u"请检查网络环境或本机设置信息"; break;
  }
  return text + u" (" + Utf8ToWide(std::to_string(code)) + u")";
}

bool FirstRunDefaultsDue(const std::u16string& value) { return value.empty() || value[0] == u'f'; }

std::string MakeIpcNameAt(std::string_view folder, uint64_t millisecondsSinceBoot) {
  if (folder.empty() || folder.front() != '/') return {};
  const std::string path = std::string(folder) + "/olvex_obs_" + std::to_string(millisecondsSinceBoot) + ".ipc";
  if (path.size() > kMaxIpcPathBytes) return {};
  return "ipc://" + path;
}

std::string MakeIpcName() {
  // The boot clock goes on through a suspend, like the milliseconds since the system started.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  // Whole milliseconds, rounded down: 3 s and 250999999 ns give 3250.
  return MakeIpcNameAt(platform::os::GetRuntimeDir(), static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

}  // namespace meeting
