// The meeting driver's rules that need no SDK and no window: the box text of a failed SDK
// initialisation, whether the first-run settings are due, and the live console's address.
#pragma once

#include <cstdint>
#include <string>

namespace meeting {

// "操作频繁，请稍后重试 (18)" and the like: the text for the SDK's init code, then " (code)".
std::u16string InitErrorText(int code);

// The value of "app.conf.defaultsetting" (empty when missing): the first-run settings are due
// when it is empty or starts with a lower-case "f".
bool FirstRunDefaultsDue(const std::u16string& value);

// The live console's address for one meeting: "ipc://olvex_obs_" + the milliseconds since the
// system started + ".ipc".
std::string MakeIpcName();
std::string MakeIpcNameAt(uint64_t millisecondsSinceBoot);

}  // namespace meeting

// The name the rest of the system calls.
using meeting::MakeIpcName;
