// The per-user folders of the freedesktop layout. Paths are UTF-8 and use "/" separators.
#pragma once

#include <string>

namespace platform::os {

// Where programs keep their per-user data: $XDG_CONFIG_HOME when absolute, else $HOME/.config.
std::string GetConfigHomeDir();

// Where programs keep per-user data that may be lost: $XDG_CACHE_HOME when absolute, else
// $HOME/.cache.
std::string GetCacheHomeDir();

// The user's documents folder: an absolute $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of
// $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an absolute path), else $HOME/Documents.
// The folder need not exist. Empty when no home folder is known.
std::string GetDocumentsDir();

// This program's private runtime folder, created on first use with mode 0700 and checked to be a
// real folder owned by the user with no access for others: $XDG_RUNTIME_DIR/olvex_interact, or
// /tmp/olvex_interact-<uid> when XDG_RUNTIME_DIR is unset or unusable. Holds the single-instance
// socket and the lock files. Empty (and errno set) when no safe folder can be had.
std::string GetRuntimeDir();

// The user's home folder: $HOME, else the password database. Empty when neither knows it.
std::string GetHomeDir();

}  // namespace platform::os
