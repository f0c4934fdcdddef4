#include "app/PathUtil.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "app/TextUtil.h"

namespace {

std::mutex g_mutex;
std::u16string g_moduleDirOverride;
std::u16string g_moduleDirWithSlash;
std::u16string g_logsDir;
std::u16string g_obsLogsDir;
std::u16string g_crashesDir;

std::string ReadExeLink() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::u16string ModuleDirOverride() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_moduleDirOverride;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative value.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return std::string(home != nullptr ? home : "") + "/.config";
}

}  // namespace

std::u16string GetModulePath() {
  const std::u16string dir = ModuleDirOverride();
  const std::u16string real = Utf8ToWide(ReadExeLink());
  if (dir.empty()) return real;
  const size_t slash = real.rfind(u'/');
  return dir + u"/" + (slash == std::u16string::npos ? real : real.substr(slash + 1));
}

std::u16string GetModuleDir() {
  const std::u16string path = GetModulePath();
  const size_t slash = path.rfind(u'/');
  if (slash == std::u16string::npos) return path;
  return path.substr(0, slash);
}

std::u16string GetModuleDirWithSlash() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_moduleDirWithSlash.empty()) return g_moduleDirWithSlash;
  }
  std::u16string value = GetModuleDir() + u"/";
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_moduleDirWithSlash.empty()) g_moduleDirWithSlash = std::move(value);
  return g_moduleDirWithSlash;
}

std::u16string GetLogsInteractDir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_logsDir.empty()) g_logsDir = Utf8ToWide(ConfigHome()) + u"/olvex_interact/obs-studio/logs_interact";
  return g_logsDir;
}

std::u16string GetObsLogsDir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_obsLogsDir.empty()) g_obsLogsDir = Utf8ToWide(ConfigHome()) + u"/olvex_interact/obs-studio/logs";
  return g_obsLogsDir;
}

std::u16string GetCrashesDir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_crashesDir.empty()) g_crashesDir = Utf8ToWide(ConfigHome()) + u"/olvex_interact/obs-studio/crashes";
  return g_crashesDir;
}

std::u16string GetEmojiDir() { return GetModuleDir() + u"/skin/image/emoji/"; }

void SetModuleDirForTesting(std::u16string dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  while (dir.size() > 1 && dir.back() == u'/') dir.pop_back();
  g_moduleDirOverride = std::move(dir);
  g_moduleDirWithSlash.clear();
}

void ResetPathsForTesting() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_moduleDirWithSlash.clear();
  g_logsDir.clear();
  g_obsLogsDir.clear();
  g_crashesDir.clear();
}
