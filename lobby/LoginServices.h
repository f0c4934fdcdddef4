// The long-lived services that the login window owns for the whole run. Each is a single
// object that the rest of the program reaches through its Singleton accessor; this class only
// decides when they begin and end, in one place:
//
//   created, in this order (constructor):
//     1. libcurl's one-time set-up (not thread-safe: before any worker starts)
//     2. the picture-download queue (up to ten workers, started as downloads come)
//     3. the request queue (one worker, started with the first request)
//     4. the meeting-SDK driver CRoutine
//     5. the program-wide record CGlobalData
//     6. the IM wrapper CTim
//     7. the keyring queue (one worker: keyring calls never run on the UI thread)
//   ended:
//     StopQueues (the window's destruction, before the message loop ends): the download queue,
//       the request queue and then the keyring queue are shut down (bounded wait per worker)
//       and deleted;
//     destructor (the window object's deletion): whatever still exists of 2 to 7, in the
//       order of creation. So the meeting SDK and the IM SDK are cleaned up only when the
//       login window's object goes.
// A service that already exists (a test, a second login window) is kept, not made again.
#pragma once

class LoginServices {
 public:
  LoginServices();
  ~LoginServices();
  LoginServices(const LoginServices&) = delete;
  LoginServices& operator=(const LoginServices&) = delete;

  void StopQueues();
};
