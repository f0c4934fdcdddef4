// The meeting driver's rules that need no SDK and no window: the box text of a failed SDK
// initialisation, whether the first-run settings are due, and the live console's address.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

namespace meeting {

// "操作频繁，请稍后重试 (18)" and the like: the text for the SDK's init code, then " (code)".
std::u16string InitErrorText(int code);

// The value of "app.conf.defaultsetting" (empty when missing): the first-run settings are due
// when it is empty or starts with a lower-case "f".
bool FirstRunDefaultsDue(const std::u16string& value);

// The live console's address for one meeting: "ipc://" + the user's runtime folder +
// "/olvex_obs_" + the milliseconds since the system started + ".ipc". The path is absolute, so
// that the console and the client name the same file whatever their working folders, and lies
// in a folder of mode 0700 that only the user reaches. Empty when the runtime folder cannot be
// had or the path would not fit a Unix socket's 108 bytes (its terminator included).
std::string MakeIpcName();
std::string MakeIpcNameAt(std::string_view folder, uint64_t millisecondsSinceBoot);
inline constexpr std::size_t kMaxIpcPathBytes = 107;

}  // namespace meeting

// The name the rest of the system calls.
using meeting::MakeIpcName;
