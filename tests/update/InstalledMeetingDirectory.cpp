// Run by install_test.sh on an install prefix: the meeting stand-in's default directory, looked
// up as the program installed there looks it up, is the installed file, and it knows the
// meeting number given (one of the local back end's sample classes).
// Usage: installed_meeting_directory PREFIX MEETING_NUMBER
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "sdk/meeting/MeetingDirectory.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PREFIX MEETING_NUMBER\n", argv[0]);
    return 2;
  }
  const std::string prefix = argv[1];
  SetModuleDirForTesting(Utf8ToWide(prefix + "/bin"));
  const std::string expected = prefix + "/share/olvex-interact/meeting_directory.json";
  const std::string path = zhumu_standin::MeetingDirectory::DefaultPath();
  if (path != expected) {
    std::fprintf(stderr, "the installed copy reads its meetings from %s, not %s\n", path.c_str(), expected.c_str());
    return 1;
  }
  const uint64_t number = std::strtoull(argv[2], nullptr, 10);
  if (!zhumu_standin::MeetingDirectory::Load({}).Find(number)) {
    std::fprintf(stderr, "meeting %s is not in the installed directory %s\n", argv[2], path.c_str());
    return 1;
  }
  return 0;
}
