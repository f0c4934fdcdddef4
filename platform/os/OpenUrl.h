// Opening a web page or a file with the user's preferred program, in place of ShellExecute
// "open": the desktop's opener (xdg-open) gets the URL as its one argument, without a shell.
#pragma once

#include <string>

namespace platform::os {

// True when `url` is an http, https or file URL (scheme case-insensitive, something after
// "//") without control characters; nothing else is handed to the opener.
bool IsOpenableUrl(const std::string& url);

// Starts the opener for `url`. False when the URL is refused or the opener could not be
// started; what the opener then does is not waited for.
bool OpenUrl(const std::string& url);

// Opens a local file by its absolute path (as a percent-encoded file URL). False for a
// relative path or a file that does not exist.
bool OpenFile(const std::string& path);

// Test seam: the program used as the opener (empty = "xdg-open").
void SetUrlOpenerForTesting(std::string program);

}  // namespace platform::os
