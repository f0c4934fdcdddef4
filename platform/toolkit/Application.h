// The toolkit's application object: sets up Qt (fonts, image formats), runs the message loop
// in which posted messages are delivered, and knows the resource (skin) folder.
#pragma once

#include <memory>
#include <string>

namespace platform {

class Application {
 public:
  // Creates the Qt application; one per process, on the UI thread.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Instance();
  // For tests: the process-wide application, made on first use (offscreen in ctest).
  static Application& EnsureForTests();

  // Runs until PostQuitMessage; returns its code. A quit posted before the loop starts ends
  // it at once.
  int RunMessageLoop();
  static void PostQuitMessage(int code);
  // Whether a quit was posted and not yet consumed by RunMessageLoop, and its code.
  static bool IsQuitPending(int* code = nullptr);

  // The folder skins are read from (default: the executable's folder + "/skin").
  static void SetResourcePath(std::u16string folder);
  static std::u16string GetResourcePath();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline void PostQuitMessage(int code) { Application::PostQuitMessage(code); }

}  // namespace platform
