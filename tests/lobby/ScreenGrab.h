// What the picture programs (LobbyScreens, MeetingListScreens) share: the output folder from the
// command line, the program's folders inside the local back end's state folder, and saving the
// screen's pixels under a window or an area. Meant for a real X server or Xvfb.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"
#include "tests/support/LocalBackend.h"

namespace lobby_test {

// The start of a picture program: the folder named as the only argument, made (nothing, and
// the usage printed, otherwise); the local back end started, and the executable's folder and
// the user's configuration and cache folders put inside its state folder, so that a run
// touches none of the user's files.
std::optional<std::filesystem::path> StartScreens(int argc, char** argv);

// Lets the loop run for `ms` so that what was shown is painted.
void Settle(int ms = 600);

// The screen's pixels under `area` (screen coordinates), a small margin around it; prints
// "saved" or "FAILED" with the file's name.
bool SaveScreenArea(const std::filesystem::path& file, platform::RECT area);
// A window's frame in screen coordinates, and its picture.
platform::RECT WindowArea(platform::HWND window);
bool SaveWindow(const std::filesystem::path& file, platform::HWND window);

}  // namespace lobby_test
