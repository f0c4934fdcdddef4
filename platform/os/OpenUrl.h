// Opening a web page or a file with the user's preferred program, in place of ShellExecute
// "open": the desktop's opener (xdg-open) gets the URL as its one argument, without a shell.
#pragma once

#include <string>

namespace platform::os {

// True when `url` is an http, https or file URL (scheme case-insensitive, something after
// "//") without control characters; nothing else is handed to the opener.
bool IsOpenableUrl(const std::string& url);

// How long OpenUrl waits for the opener's verdict. xdg-open ends at once with a failure status
// when the system has nothing to open the URL with (no browser, no PDF viewer); with a
// handler it either hands over and ends with 0 or keeps running while the handler does.
inline constexpr int kOpenerVerdictMs = 1500;

// Starts the opener for `url` and waits up to kOpenerVerdictMs for it. False when the URL is
// refused, the opener cannot be started (none installed) or it ends with a failure status in
// that time: nothing was opened and the caller should tell the user. True when the opener
// ended with success or is still at work.
bool OpenUrl(const std::string& url);

// Opens a local file by its absolute path (as a percent-encoded file URL), as OpenUrl. False
// also for a relative path or a file that does not exist.
bool OpenFile(const std::string& path);

// Test seam: the program used as the opener (empty = "xdg-open").
void SetUrlOpenerForTesting(std::string program);

}  // namespace platform::os
