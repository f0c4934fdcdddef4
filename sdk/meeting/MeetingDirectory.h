// The stand-in's directory of meetings: which numbers exist, their names, their meeting
// accounts and the other participants shown in the meeting window. Read from a JSON file of
// the local back end's sample form ({"classes": [{"meetingNumber", "name", "zoomEmail",
// "zoomPwd", "participants"?}, ...]}); a missing or malformed file is an empty directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zhumu_standin {

struct DirectoryMeeting {
  uint64_t number = 0;
  std::u16string name;
  std::u16string account;
  std::u16string password;
  std::vector<std::u16string> participants;  // besides the one who joins
};

class MeetingDirectory {
 public:
  // `path` empty: the default directory (the local back end's sample classes).
  static MeetingDirectory Load(const std::string& path);
  // The sample classes of the source tree in the build folder; "meeting_directory.json" in the
  // data folder (GetDataDir) of an installed copy.
  static std::string DefaultPath();

  std::optional<DirectoryMeeting> Find(uint64_t number) const;
  bool HasAccount(const std::u16string& account, const std::u16string& password) const;
  size_t size() const { return meetings_.size(); }

 private:
  std::vector<DirectoryMeeting> meetings_;
};

}  // namespace zhumu_standin
