/*
 * Checks a URL, starts the opener program on it and turns the child's early exit status into a yes
 * or no. OpenFile encodes a path as a file URL and takes the same route. The replaceable program
 * name is shared state, read and written under g_mutex.
 */
#include "platform/os/OpenUrl.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <mutex>
#include <optional>

#include "platform/os/Process.h"

namespace platform::os {
namespace {

std::mutex g_mutex;
std::string g_opener;

// The prefix must be given in lower case, since only `s` is folded.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i] != '\0'; ++i) {
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

std::string Opener() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_opener.empty() ? std::string("xdg-open") : g_opener;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  size_t rest = 0;
  if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "file://")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest) return false;
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) return false;
  const pid_t opener = SpawnProcess(Opener(), {url});
  if (opener <= 0) return false;
  const std::optional<int> status = WaitForChild(opener, kOpenerVerdictMs);
  // No status means the opener was still running at the time limit, which counts as success; death
  // by a signal counts as failure.
  return !status || (WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

bool OpenFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || path.front() != '/' || stat(path.c_str(), &st) != 0) return false;
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += c;
    } else {
      // Each byte is encoded by itself, high half first: a space (0x20) becomes %20.
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 0xf];
    }
  }
  return OpenUrl(url);
}

void SetUrlOpenerForTesting(std::string program) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_opener = std::move(program);
}

}  // namespace platform::os
