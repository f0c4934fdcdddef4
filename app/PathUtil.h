// Locations of the program's files. All paths use "/" separators and are UTF-16.
#pragma once

#include <string>

// Full path of the running executable (from /proc/self/exe).
std::u16string GetModulePath();
// The executable's folder, without a trailing "/".
std::u16string GetModuleDir();
// The executable's folder with a trailing "/"; computed once per run.
std::u16string GetModuleDirWithSlash();
// $XDG_CONFIG_HOME (or ~/.config) + "/olvex_interact/obs-studio/logs_interact"; computed once
// per run (ResetPathsForTesting forgets it).
std::u16string GetLogsInteractDir();
// The live console's log and crash folders beside it: ".../obs-studio/logs" and
// ".../obs-studio/crashes"; computed once per run like GetLogsInteractDir.
std::u16string GetObsLogsDir();
std::u16string GetCrashesDir();
// GetModuleDir() + "/skin/image/emoji/".
std::u16string GetEmojiDir();

// Test seams: pretend the executable lives in `dir` (empty = the real folder), and forget
// the values kept for the run.
void SetModuleDirForTesting(std::u16string dir);
void ResetPathsForTesting();
