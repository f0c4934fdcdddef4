// The program's start-up, single instance and shutdown.
//
// RunProgram runs on the process's first thread, which is the UI thread for the whole run:
// hand a second start over to the running copy, clean the picture and log folders, register
// the face-control modules, set the toolkit up on the skin folder, create the login and tenant
// windows hidden, show only the right one, mark the running copy, run the loop, then undo in
// reverse.
// There is no COM or OLE on this platform: the modules are shared libraries whose register
// entry points fill the toolkit's class registry, and the toolkit's own set-up stands for the
// graphics start-up and the rich-edit library.
#pragma once

#include <string>

#include "app/FileVersion.h"

// The face-control modules beside the executable, in the order they are registered.
inline constexpr const char16_t* kGifSmileyModule = u"GifSmiley.so";
inline constexpr const char16_t* kImageOleCtrlModule = u"ImageOleCtrl.so";

// The whole run. Returns 0 on every path; the command line is not read.
int RunProgram();

// Decides, before anything else, whether this is the user's one running copy: false when this
// process took the instance lock (held for the rest of the run) and listens for later starts;
// true when another copy holds it and has been asked to bring its window forward. A copy that
// accepted the request but did not answer in time also counts as running; one that is ending
// is waited for (at most 10 s) and then replaced.
bool ActivateRunningInstance();

// The running copy's side of the hand-over, on the UI thread: the meeting's visible content
// window comes forward; else, in a meeting, nothing does; else the visible class list or the
// login window comes forward, restored first when minimised.
void ActivateOwnWindows();

// Deletes every file (not sub-folders) in the picture folder (GetImageCacheDir).
void ClearImageCache();
// Deletes every file (not sub-folders) in the log folder whose name carries neither today's
// local date as "YYYY-MM-DD" nor as "YYYYMMDD".
void ClearOldLogs();
// The same with the date given (month 1 to 12).
void ClearOldLogsForDate(int year, int month, int day);

// Loads the module at `path` and calls its "DllRegisterServer" ("DllUnregisterServer") entry
// point; true when that returned 0. Any failure is silent.
bool RegisterComServer(const std::u16string& path);
bool UnregisterComServer(const std::u16string& path);

// Test seam: called at named points of RunProgram ("windows-created" once both windows exist
// and the first is chosen, "loop-ended", "teardown-done"), so a test can post to the windows,
// look at the marks or record the order of teardown.
void SetStartupObserverForTesting(void (*observer)(const char* point));
