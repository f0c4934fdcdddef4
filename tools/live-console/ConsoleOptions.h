// The live console's command line and the scripting hooks that tests set in its environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace console {

struct ConsoleOptions {
  bool doubleScreen = false;     // --doublescreen
  std::string mainWindow;        // --zhumuMainWin: the main meeting window's handle
  std::string secondWindow;      // --zhumuMainWinFromSecondScreen
  std::string domain;            // --domain
  std::string token;             // --token: never shown, never written anywhere
  std::string busId;             // --busId
  std::string ipcName;           // --ipcName: the address to bind
  std::string meetingId;         // --meetingId
  std::string version;           // --olvexVersion
  bool showAfterStart = false;   // --show-after-start
};

// Reads argv[1..]. Every option but the two flags takes the next argument as its value (which may
// be empty). Nothing, with `error` set, for a missing value or a missing --ipcName; unknown
// options are named in `warnings` and skipped.
std::optional<ConsoleOptions> ParseConsoleOptions(const std::vector<std::string>& args, std::string& error,
                                                  std::vector<std::string>& warnings);

// One scripted send: wait `delayMs` after the step before it (the first: after binding).
struct ScriptStep {
  int delayMs = 0;
  std::string text;
};

// "500:live_start;1000:best_scale": nothing for a malformed script.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& script);

}  // namespace console
