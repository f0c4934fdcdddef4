/*
 * Decides whether the machine counts as online by asking three sources in turn: the atomic
 * override, the environment variable, then the system's network interfaces. The first source with
 * an answer ends the search.
 */
#include "platform/os/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform::os {
namespace {

// -1 = no override, 0 = offline, 1 = online
std::atomic<int> g_forced{-1};

}  // namespace

bool IsOnline() {
  if (const int forced = g_forced.load(); forced >= 0) return forced == 1;
  // A value other than "0" or "1" is ignored and the interfaces are asked.
  if (const char* env = std::getenv("OLVEX_ONLINE"); env != nullptr) {
    if (std::strcmp(env, "0") == 0) return false;
    if (std::strcmp(env, "1") == 0) return true;
  }
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool online = false;
  for (const ifaddrs* a = list; a != nullptr && !online; a = a->ifa_next) {
    // getifaddrs gives an interface without an address a null ifa_addr, which must not be
    // dereferenced.
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    const bool up = (a->ifa_flags & IFF_UP) != 0 && (a->ifa_flags & IFF_RUNNING) != 0;
    online = up && (a->ifa_flags & IFF_LOOPBACK) == 0 && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return online;
}

void SetOnlineForTesting(std::optional<bool> online) { g_forced.store(online.has_value() ? (*online ? 1 : 0) : -1); }

}  // namespace platform::os
