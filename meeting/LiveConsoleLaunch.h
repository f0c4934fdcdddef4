// Starting the live console for the class on now: its command line (an argument vector, no
// shell involved) and its folder under the executable's. UI thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/WindowMessage.h"

namespace meeting {

// What the console is told about the class.
struct LiveConsoleCommand {
  int monitors = 1;
  bool dualScreenEnabled = false;  // the meeting's dual-screen mode
  platform::HWND mainWindow = 0;
  platform::HWND secondScreenWindow = 0;
  std::u16string domain;
  std::string token;
  std::string busId;
  std::string ipcAddress;
  uint64_t meetingNumber = 0;
  bool showAfterStart = false;  // the go-live button's launch: the console comes up at once
};

inline constexpr const char* kLiveConsoleVersion = "1.0.5.0";

// The arguments after the program's name: "--doublescreen" (two monitors or more and the
// dual-screen mode on), then each option with its value as one argument (an empty value stays an
// argument), "--show-after-start" last when asked for.
std::vector<std::string> LiveConsoleArguments(const LiveConsoleCommand& command);

// `moduleDir` + "/obs64/bin/64bit" on a 64-bit system, else + "/obs/bin/32bit".
std::string LiveConsoleFolder(const std::string& moduleDir, bool os64);

// The command for the class on now (the record, the meeting windows, the displays, the driver).
LiveConsoleCommand CurrentLiveConsoleCommand(bool showAfterStart);

// Starts the console from its folder, in that folder: its pid, or -1 with errno set. Nothing of
// the command line is logged (it holds the user's token).
pid_t LaunchLiveConsole(const LiveConsoleCommand& command);

// At a class's start: a console still running from before is ended (it talks to an address
// nobody connects to any more) and a new one started with this class's address. False (logged)
// when none could be started.
bool StartLiveConsoleForClass();

// True when no console of this user runs: none holds the lock, and none has been started and
// not yet taken it (a console just launched holds it only once it is up).
bool LiveConsoleGone();

}  // namespace meeting
