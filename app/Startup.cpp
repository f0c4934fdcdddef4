/*
 * Holds start-up chores: clearing old pictures and logs, calling the register and unregister
 * entries of a shared library, and putting the version text into a four-number form. Both
 * clean-ups go through DeleteFilesIn, which takes a predicate naming the files to spare. Both
 * library calls go through CallServerEntry and differ just in the entry name.
 */
#include "app/Startup.h"

#include <dlfcn.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/BuildSettings.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"

namespace fs = std::filesystem;

namespace {

void (*g_observer)(const char*) = nullptr;

[[maybe_unused]] void Observe(const char* point) {
  if (g_observer != nullptr) g_observer(point);
}

// Deletes, one at a time, every entry of `dir` that is not a folder and that `keep` does not
// spare. A folder that is missing, or a file that cannot be deleted, is left as it is.
template <class Keep>
void DeleteFilesIn(const fs::path& dir, Keep keep) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  // Names are gathered first and deleted afterwards, because deleting while a folder is being read
  // leaves it open which entries the reading still returns.
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code keeps a failed look at one entry from ending the loop, which stops
    // when ec is set.
    std::error_code sec;
    if (fs::is_directory(it->path(), sec)) continue;  // a link to a folder counts as a folder
    if (!keep(it->path().filename().string())) doomed.push_back(it->path());
  }
  for (const fs::path& p : doomed) fs::remove(p, ec);
}

using ServerEntry = long (*)();

bool CallServerEntry(const std::u16string& path, const char* entry) {
  void* module = dlopen(WideToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return false;
  const auto call = reinterpret_cast<ServerEntry>(dlsym(module, entry));
  // A library without the entry counts as failure, as does any result other than 0. The library
  // stays loaded until the call has returned.
  const bool ok = call != nullptr && call() == 0;
  dlclose(module);
  return ok;
}

}  // namespace

// The predicate spares nothing, yet subfolders and their contents stay, since DeleteFilesIn does
// not descend.
void ClearImageCache() {
  DeleteFilesIn(fs::path(WideToUtf8(GetModuleDir() + u"/image")), [](const std::string&) { return false; });
}

void ClearOldLogsForDate(int year, int month, int day) {
  char dashed[128];
  char plain[128];
  std::snprintf(dashed, sizeof(dashed), "%4d-%02d-%02d", year, month, day);
  std::snprintf(plain, sizeof(plain), "%4d%02d%02d", year, month, day);
  // Files whose name holds the date in either form are kept: for 7 May 2024, "2024-05-07", the
  // form InitLog puts in its file names, or "20240507".
  DeleteFilesIn(fs::path(WideToUtf8(GetLogsInteractDir())), [&](const std::string& name) {
    return name.find(dashed) != std::string::npos || name.find(plain) != std::string::npos;
  });
}

void ClearOldLogs() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  // Local time, as in InitLog's file names; with the UTC date, the current run's own file could be
  // deleted near midnight.
  localtime_r(&now, &local);
  ClearOldLogsForDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool RegisterComServer(const std::u16string& path) { return CallServerEntry(path, "DllRegisterServer"); }

bool UnregisterComServer(const std::u16string& path) { return CallServerEntry(path, "DllUnregisterServer"); }

std::string GetExecutableFileVersion() { return ParseFileVersion(BuildSettings::Get().fileVersion); }

std::string ParseFileVersion(const std::string& text) {
  unsigned parts[4] = {0, 0, 0, 0};
  size_t count = 0;
  size_t i = 0;
  while (count < 4) {
    size_t start = i;
    unsigned long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 6) value = value * 10 + (text[i++] - '0');
    // At most six digits are read per number, so value cannot overflow; a seventh digit fails the
    // test for a dot below.
    if (i == start || value > 0xFFFF) return {};
    parts[count++] = static_cast<unsigned>(value);
    if (i == text.size()) break;
    if (text[i++] != '.') return {};
  }
  if (i != text.size()) return {};
  char out[32];
  std::snprintf(out, sizeof(out), "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  return out;
}

void SetStartupObserverForTesting(void (*observer)(const char* point)) { g_observer = observer; }
