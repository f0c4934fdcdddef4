/*
 * Turns the live console's arguments and its test script into plain values, keeping no state
 * between calls. Both parsers go through their input once from the front and return an empty
 * optional when it cannot be used; only ParseConsoleOptions also gives a reason.
 */
#include "tools/live-console/ConsoleOptions.h"

#include <charconv>
#include <map>

namespace console {

std::optional<ConsoleOptions> ParseConsoleOptions(const std::vector<std::string>& args, std::string& error,
                                                  std::vector<std::string>& warnings) {
  ConsoleOptions options;
  // Ties each option to the field it fills, so a new option with a value needs only a field and a
  // row here.
  const std::map<std::string, std::string ConsoleOptions::*> valued = {
      {"--zhumuMainWin", &ConsoleOptions::mainWindow},
      {"--zhumuMainWinFromSecondScreen", &ConsoleOptions::secondWindow},
      {"--domain", &ConsoleOptions::domain},
      {"--token", &ConsoleOptions::token},
      {"--busId", &ConsoleOptions::busId},
      {"--ipcName", &ConsoleOptions::ipcName},
      {"--meetingId", &ConsoleOptions::meetingId},
      {"--olvexVersion", &ConsoleOptions::version},
  };
  bool haveIpcName = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--doublescreen") {
      options.doubleScreen = true;
    } else if (arg == "--show-after-start") {
      options.showAfterStart = true;
    } else if (const auto it = valued.find(arg); it != valued.end()) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      // Takes the next argument whatever it looks like, and steps past it so that it is not read
      // as an option. If an option is repeated, the last value stays.
      options.*(it->second) = args[++i];
      if (arg == "--ipcName") haveIpcName = true;
    } else if (!arg.empty()) {
      warnings.push_back("unknown option skipped: " + arg);
    }
  }
  // Unlike the other values, this one may not be empty.
  if (!haveIpcName || options.ipcName.empty()) {
    error = "--ipcName is missing";
    return std::nullopt;
  }
  return options;
}

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find(';', start);
    if (end == std::string::npos) end = script.size();
    const std::string step = script.substr(start, end - start);
    // For "500:live_start;1000:best_scale" the first end is 14, so the next step starts at 15.
    // After the last step start lies past the size and the loop ends.
    start = end + 1;
    // Doubled or trailing semicolons are allowed, and an empty script gives an empty list, not a
    // failure.
    if (step.empty()) continue;
    const std::size_t colon = step.find(':');
    // Only the first colon divides, so "0:a:b" has the text "a:b"; "500:" has no text and is
    // refused.
    if (colon == std::string::npos || colon + 1 >= step.size()) return std::nullopt;
    ScriptStep parsed;
    const auto [ptr, ec] = std::from_chars(step.data(), step.data() + colon, parsed.delayMs);
    // The number must fill everything before the colon: "5x:a" stops early, ":a" has no digits,
    // and a value too large for int sets ec.
    if (ec != std::errc() || ptr != step.data() + colon || parsed.delayMs < 0) return std::nullopt;
    parsed.text = step.substr(colon + 1);
    steps.push_back(std::move(parsed));
  }
  return steps;
}

}  // namespace console
