// The online test, in place of InternetGetConnectedState.
#pragma once

#include <optional>

namespace platform::os {

// True when a network interface other than loopback is up and has an IPv4 or IPv6 address.
// Says nothing about reaching a particular server. The environment variable OLVEX_ONLINE
// ("0" or "1") and SetOnlineForTesting override the answer (the latter wins).
bool IsOnline();

// Test seam: forces the answer of IsOnline (nullopt = ask the system again).
void SetOnlineForTesting(std::optional<bool> online);

}  // namespace platform::os
