// The one log of the run (UTF-16LE file in the log folder). Callable from any thread.
//
// Convention for every call site: the module tag, the source name and the format are UTF-8,
// and the format is a printf-style format whose %s arguments are UTF-8 C strings. The line is
// converted to UTF-16 when it is written.
//   WriteLog("Pavrel", "Routine", __LINE__, 2, "CRoutine::Join2NormalUser, err = %d", err);
#pragma once

#include <string>
#include <string_view>

constexpr const char* kLogModule = "Pavrel";

void WriteLog(const char* module, const char* sourceFile, int line, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Full path of this run's log file; empty while the writer has not been set up.
std::string GetLogFilePath();

// Test seam: closes the file and forgets the set-up and the kept paths, so that the next
// WriteLog sets the writer up afresh (under a changed XDG_CONFIG_HOME, for example). Only while
// no other thread logs: a line's write takes no lock.
void ResetLogForTesting();

// Returns `text` with the value of every member named `member` (string, number, literal, or a
// whole object or array) replaced by the JSON string "***", so a reply can be logged without
// its secret and stays valid JSON. Works on text that does not parse as JSON too (cut-off
// replies): it scans for "member" followed by a colon, respecting strings and nesting; a value
// cut off by the end of the text is masked to the end.
std::string MaskJsonMember(std::string_view text, std::string_view member);
