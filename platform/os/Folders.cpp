/*
 * Works out per-user folder paths from environment variables, with fallbacks for when these are
 * unset or unusable. GetRuntimeDir alone creates a folder; the other getters return a path without
 * checking that it exists. GetDocumentsDir also consults one line of user-dirs.dirs, found through
 * GetConfigHomeDir. GetRuntimeDir relies on EnsurePrivateDir, which makes a folder and then has
 * IsPrivateDir judge it.
 */
#include "platform/os/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace platform::os {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// A folder we may keep sockets and locks in: ours, a real folder, nobody else may enter it.
bool IsPrivateDir(const std::string& path) {
  struct stat st {};
  // lstat judges a symbolic link as a link, so it fails the folder test instead of passing for its
  // target.
  if (lstat(path.c_str(), &st) != 0) return false;
  // 077 covers all group and other bits: 0700 passes, 0750 does not.
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
    errno = EPERM;
    return false;
  }
  return true;
}

bool EnsurePrivateDir(const std::string& path) {
  if (mkdir(path.c_str(), 0700) == 0) {
    chmod(path.c_str(), 0700);  // a restrictive umask must not leave it unwritable for us
  } else if (errno != EEXIST) {
    // A folder that already exists is no failure yet; the check below decides whether it can be
    // used.
    return false;
  }
  return IsPrivateDir(path);
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file, with "$HOME" expanded; empty if absent.
std::string ReadUserDirsDocuments(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(start + kKey.size());
    // The first matching line decides: a malformed value ends the search with an empty result.
    if (value.size() < 2 || value.front() != '"') return {};
    const size_t close = value.find('"', 1);
    if (close == std::string::npos) return {};
    value = value.substr(1, close - 1);
    // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs". Testing the character after $HOME
    // keeps "$HOMEWORK" from being expanded; it then fails the leading-slash test.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
      return home.empty() ? std::string() : home + value.substr(5);
    }
    return value.starts_with('/') ? value : std::string();
  }
  return {};
}

}  // namespace

std::string GetHomeDir() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return {};
}

std::string GetConfigHomeDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (IsAbsolute(xdg)) return xdg;  // the XDG rules ignore a relative value
  return GetHomeDir() + "/.config";
}

std::string GetCacheHomeDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (IsAbsolute(xdg)) return xdg;
  return GetHomeDir() + "/.cache";
}

std::string GetDocumentsDir() {
  const char* env = std::getenv("XDG_DOCUMENTS_DIR");
  if (IsAbsolute(env)) return env;
  const std::string home = GetHomeDir();
  std::string dir = ReadUserDirsDocuments(GetConfigHomeDir() + "/user-dirs.dirs", home);
  if (!dir.empty()) return dir;
  return home.empty() ? std::string() : home + "/Documents";
}

std::string GetRuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (IsAbsolute(xdg) && IsPrivateDir(xdg)) {
    std::string dir = std::string(xdg) + "/olvex_interact";
    if (EnsurePrivateDir(dir)) return dir;
  }
  // The uid keeps the folders of different users apart in the shared /tmp.
  std::string dir = "/tmp/olvex_interact-" + std::to_string(geteuid());
  if (EnsurePrivateDir(dir)) return dir;
  return {};
}

}  // namespace platform::os
