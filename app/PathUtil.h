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
// Where the shipped files are. An installed copy has its executable in PREFIX/bin, its
// read-only data (skins, pictures, "Help.pdf") in PREFIX/share/olvex-interact and its modules
// and helper programs in PREFIX/lib/olvex-interact; in the build folder all of them sit beside
// the executable. Told apart by the data folder's skins: both layouts run as they are.
std::u16string GetDataDir();
std::u16string GetLibDir();
// GetDataDir() + "/skin/image/emoji/".
std::u16string GetEmojiDir();


// The user's own settings folder, $XDG_CONFIG_HOME (or ~/.config) + "/olvex_interact": the
// settings files live here, not beside the executable, whose folder is shared by every user
// and not writable once installed. Made when missing and kept at mode 0700. Not kept for the
// run: it follows the environment.
std::u16string GetSettingsDir();
// A settings file ("appconfig.ini", "init.ini", "tenants-cfg.ini") in GetSettingsDir().
std::u16string GetSettingsFilePath(const std::u16string& fileName);
// The picture folder (downloaded logos and covers), in the user's cache folder:
// $XDG_CACHE_HOME (or ~/.cache) + "/olvex_interact/image". Its parent is made when missing
// (mode 0700); the folder itself is made by the downloads.
std::u16string GetImageCacheDir();

// The downloaded installers: $XDG_CACHE_HOME (or ~/.cache) + "/olvex_interact/obs-studio/updates",
// made when missing, the user's own and private to them (0700). Empty when no such folder can
// be had (not a folder, somebody else's, a link).
std::u16string GetUpdatesDir();

// The settings files that an older build kept beside the executable move to GetSettingsDir(),
// once per user: a file already in the settings folder is kept; when the old folder cannot be
// written the files are copied and the originals stay. Later starts do nothing (a mark in the
// settings folder says the move was made), so a file the user cleared is not brought back.
void MoveOldSettingsFiles();

// Test seams: pretend the executable lives in `dir` (empty = the real folder), and forget
// the values kept for the run.
void SetModuleDirForTesting(std::u16string dir);
void ResetPathsForTesting();
