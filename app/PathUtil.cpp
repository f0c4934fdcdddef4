#include "app/PathUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "app/TextUtil.h"
#include "platform/os/Folders.h"

namespace {

// Guards the strings below. It is not recursive, so code that holds it must not call GetModulePath
// or anything built on it: they lock it again through ModuleDirOverride.
std::mutex g_mutex;
std::u16string g_moduleDirOverride;
std::u16string g_moduleDirWithSlash;
std::u16string g_logsDir;
std::u16string g_obsLogsDir;
std::u16string g_crashesDir;

std::string ReadExeLink() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  // readlink writes no terminating NUL, so the length comes from its return value; an error gives
  // an empty path.
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

std::u16string ModuleDirOverride() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_moduleDirOverride;
}

std::string ConfigHome() { return platform::os::GetConfigHomeDir(); }

constexpr const char* kProgramFolderName = "/olvex_interact";
constexpr const char16_t* kSettingsFiles[] = {u"appconfig.ini", u"init.ini", u"tenants-cfg.ini"};
// Made in the settings folder once the old settings files have been looked for.
constexpr const char* kMovedMark = "/.moved-from-program-folder";

// Makes `dir` (and its parents) when missing and keeps it private to the user: the log writer
// or an older build may have made it with the default mode.
std::string PrivateFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  struct stat st {};
  // InitLog can create this folder with mode 0755 on its way to the log folder; 0755 & 077 is 055,
  // not zero, so the mode is tightened to 0700. A folder that belongs to another user is left
  // alone.
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) != 0) {
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

// Copies `from` to `to` through a temporary file beside `to`, so `to` is whole or absent.
bool CopyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  const std::filesystem::path tmp = to.string() + ".moving";
  // overwrite_existing lets a .moving file left by an interrupted copy be replaced instead of
  // stopping this one.
  if (!std::filesystem::copy_file(from, tmp, std::filesystem::copy_options::overwrite_existing, ec)) return false;
  std::filesystem::rename(tmp, to, ec);
  if (ec) std::filesystem::remove(tmp, ec);
  return !ec;
}

}  // namespace

std::u16string GetModulePath() {
  const std::u16string dir = ModuleDirOverride();
  const std::u16string real = Utf8ToWide(ReadExeLink());
  if (dir.empty()) return real;
  const size_t slash = real.rfind(u'/');
  // The override replaces the folder and keeps the file name: with /tmp/t, the real path
  // /opt/a/prog becomes /tmp/t/prog.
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
  // Built with the lock released, because GetModuleDir takes g_mutex itself. Two threads may both
  // get here; the second check lets the first stored value stand.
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

namespace {

// PREFIX when the executable is PREFIX/bin/NAME of an installed copy, else empty.
std::u16string InstallPrefix() {
  const std::u16string dir = GetModuleDir();
  if (dir.size() < 4 || dir.compare(dir.size() - 4, 4, u"/bin") != 0) return {};
  const std::u16string prefix = dir.substr(0, dir.size() - 4);
  struct stat st {};
  const std::string skins = WideToUtf8(prefix) + "/" + OLVEX_INSTALL_DATA_DIR + "/skin";
  return ::stat(skins.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? prefix : std::u16string();
}

}  // namespace

std::u16string GetDataDir() {
  const std::u16string prefix = InstallPrefix();
  return prefix.empty() ? GetModuleDir() : prefix + u"/" + Utf8ToWide(OLVEX_INSTALL_DATA_DIR);
}

std::u16string GetLibDir() {
  const std::u16string prefix = InstallPrefix();
  return prefix.empty() ? GetModuleDir() : prefix + u"/" + Utf8ToWide(OLVEX_INSTALL_LIB_DIR);
}

std::u16string GetEmojiDir() { return GetDataDir() + u"/skin/image/emoji/"; }

std::u16string GetUpdatesDir() {
  const std::string base = PrivateFolder(platform::os::GetCacheHomeDir() + kProgramFolderName);
  const std::string obs = base + "/obs-studio";
  const std::string dir = obs + "/updates";
  ::mkdir(obs.c_str(), 0700);
  ::mkdir(dir.c_str(), 0700);
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return {};
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return {};
  return Utf8ToWide(dir);
}

std::u16string GetSettingsDir() {
  return Utf8ToWide(PrivateFolder(platform::os::GetConfigHomeDir() + kProgramFolderName));
}

std::u16string GetSettingsFilePath(const std::u16string& fileName) { return GetSettingsDir() + u"/" + fileName; }

std::u16string GetImageCacheDir() {
  return Utf8ToWide(PrivateFolder(platform::os::GetCacheHomeDir() + kProgramFolderName)) + u"/image";
}

void MoveOldSettingsFiles() {
  namespace fs = std::filesystem;
  const fs::path settings = WideToUtf8(GetSettingsDir());
  std::error_code ec;
  // Without a settings folder no mark is left, so the next start tries again.
  if (!fs::is_directory(settings, ec) || fs::exists(settings.string() + kMovedMark, ec)) return;
  const fs::path oldDir = WideToUtf8(GetModuleDir());
  for (const char16_t* name : kSettingsFiles) {
    const fs::path from = oldDir / WideToUtf8(name);
    const fs::path to = settings / WideToUtf8(name);
    if (!fs::is_regular_file(from, ec)) continue;
    if (fs::exists(to, ec)) continue;  // the user's own file wins over an older build's
    fs::rename(from, to, ec);
    if (ec && CopyWhole(from, to)) fs::remove(from, ec);  // another file system, or a read-only folder
  }
  // Written after the loop, so a start interrupted earlier goes through the list again; files
  // already moved are gone from the old folder and are skipped.
  std::ofstream(settings.string() + kMovedMark) << "settings files of an older build were looked for beside the executable\n";
}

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
