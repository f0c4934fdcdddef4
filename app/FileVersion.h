// The version of the running program that the update check compares (not the displayed one).
#pragma once

#include <string>

// The executable's file version ("1.0.5.3"): four numbers of 0 to 65535, from the settings of
// the build (missing trailing numbers count as 0). Empty when the setting is not such a version.
std::string GetExecutableFileVersion();
// The rule behind it, for any text.
std::string ParseFileVersion(const std::string& text);
