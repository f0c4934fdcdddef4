// Helper program for the OS service tests: started as a real second process.
//   args <out> [arg...]   writes its working folder and arguments to <out>, then exits
//   lock <name> <ready>   takes the lock, writes <ready>, then waits to be killed
//   ask <timeoutMs>       asks the running copy to come forward; exit code 10 + the answer
//   sleep                 waits to be killed
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/os/LockFile.h"
#include "platform/os/SingleInstance.h"

namespace {

// Whole or not at all, so that a waiting test never reads half a file.
void WriteFile(const char* path, const std::string& bytes) {
  const std::string temp = std::string(path) + ".part";
  {
    std::ofstream out(temp, std::ios::binary);
    out << bytes;
  }
  std::rename(temp.c_str(), path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string mode = argv[1];
  if (mode == "args" && argc >= 3) {
    char cwd[PATH_MAX] = {};
    std::string text = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : "?";
    text += '\n';
    for (int i = 3; i < argc; ++i) {
      text += argv[i];
      text += '\0';
    }
    WriteFile(argv[2], text);
    return 0;
  }
  if (mode == "lock" && argc == 4) {
    platform::os::LockFile lock;
    WriteFile(argv[3], lock.Acquire(argv[2]) ? "held" : "refused");
    for (;;) pause();
  }
  if (mode == "ask" && argc == 3) {
    return 10 + static_cast<int>(platform::os::AskRunningCopyToActivate(std::atoi(argv[2])));
  }
  if (mode == "sleep") {
    for (;;) pause();
  }
  return 2;
}
