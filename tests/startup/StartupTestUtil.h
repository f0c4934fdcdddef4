// Pieces shared by the start-up tests: a private copy of the program's folder, private config
// and runtime folders, and running the copied program as a real second process.
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace startuptest {

// A folder laid out as the program is shipped: the executable (copied, so that its settings
// files and picture folder are this test's), the skins, the stand-in face modules; and the
// environment that makes both this process and its children use private folders.
class ProgramFolder {
 public:
  ProgramFolder();
  ~ProgramFolder();

  const std::string& dir() const { return app_; }
  std::string LogDir() const;         // the log folder under the private config home
  std::string ImageDir() const;       // the picture folder under the private cache home
  std::string SettingsDir() const;    // the settings folder under the private config home
  std::string ModuleCalls() const;    // what the stand-in modules recorded ("" when none)
  void Touch(const std::string& path) const;  // makes a file, with its folders

  // Starts the copied program with this folder's environment (also while another folder's is
  // in force); -1 when it could not be started.
  pid_t Start() const;

 private:
  void UseEnvironment() const;

  olvex::test::TempDir root_{"startup"};
  std::string app_;
  olvex::test::ScopedEnv runtime_, config_, cache_, moduleLog_;
};

}  // namespace startuptest
