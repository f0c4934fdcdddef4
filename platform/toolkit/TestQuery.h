// A read-only view of the program's windows for end-to-end tests, answered on the UI thread over
// a Unix socket. Built only into test builds (OLVEX_SETTINGS_OVERRIDE); a build for users has
// neither the code nor the call.
//
// One request line per connection, one JSON line back, then the connection closes:
//   "windows"                    every registered window: handle, class, title, owner, child,
//                                visible, rect (screen); and the shown message boxes (class
//                                "#box": title, text, rect)
//   "controls <handle> <part>"   the controls of that window whose name contains <part> (empty:
//                                all named ones; "*": all): class, name, text (masked in password fields),
//                                visible (with its parents), enabled, selected, focused, count
//                                (a container's items), cursel (a tab layout), rect (screen)
#pragma once

#include <string>

namespace platform {

// Listens at `socketPath` (made 0600; a file there is replaced). UI thread, after the
// application exists. Returns false when the socket cannot be made.
bool StartTestQuery(const std::string& socketPath);

}  // namespace platform
