#include "sdk/meeting/MeetingDirectory.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"

#ifndef OLVEX_MEETING_DIRECTORY
#define OLVEX_MEETING_DIRECTORY ""
#endif

namespace zhumu_standin {
namespace {

// A missing or non-string field gives an empty string, so it does not cost the class its entry.
std::u16string Text(const rapidjson::Value& item, const char* key) {
  auto it = item.FindMember(key);
  if (it == item.MemberEnd() || !it->value.IsString()) return {};
  return Utf8ToWide(std::string_view(it->value.GetString(), it->value.GetStringLength()));
}

}  // namespace

// An installed copy has no source tree to read: its directory sits in its data folder, which
// differs from the executable's folder only there.
std::string MeetingDirectory::DefaultPath() {
  const std::u16string data = GetDataDir();
  if (data != GetModuleDir()) return WideToUtf8(data) + "/" + OLVEX_INSTALLED_MEETING_DIRECTORY;
  return OLVEX_MEETING_DIRECTORY;
}

MeetingDirectory MeetingDirectory::Load(const std::string& path) {
  MeetingDirectory directory;
  const std::string file = path.empty() ? DefaultPath() : path;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    WriteLog(kLogModule, "ZhumuSDK", __LINE__, 2, "meeting directory %s cannot be read", file.c_str());
    return directory;
  }
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  doc.Parse(text.str().c_str(), text.str().size());
  // The order matters: rapidjson asserts when a member is looked up on a non-object or a missing
  // key is indexed, so each test guards the next.
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("classes") || !doc["classes"].IsArray()) {
    WriteLog(kLogModule, "ZhumuSDK", __LINE__, 2, "meeting directory %s is not a class list", file.c_str());
    return directory;
  }
  for (const auto& item : doc["classes"].GetArray()) {
    if (!item.IsObject()) continue;
    auto number = item.FindMember("meetingNumber");
    // Only a non-negative JSON integer counts: 123 is taken, while "123", -1 and 1.5 skip the
    // class.
    if (number == item.MemberEnd() || !number->value.IsUint64()) continue;
    DirectoryMeeting meeting;
    meeting.number = number->value.GetUint64();
    meeting.name = Text(item, "name");
    meeting.account = Text(item, "zoomEmail");
    meeting.password = Text(item, "zoomPwd");
    auto people = item.FindMember("participants");
    if (people != item.MemberEnd() && people->value.IsArray()) {
      for (const auto& p : people->value.GetArray())
        if (p.IsString()) meeting.participants.push_back(Utf8ToWide(p.GetString()));
    }
    directory.meetings_.push_back(std::move(meeting));
  }
  return directory;
}

// Returns a copy, so the result outlives the directory; Join relies on this, calling Find on a
// temporary. With duplicate numbers the first in file order wins.
std::optional<DirectoryMeeting> MeetingDirectory::Find(uint64_t number) const {
  for (const auto& m : meetings_)
    if (m.number == number) return m;
  return std::nullopt;
}

// Classes without an account are passed over, since Text leaves the field empty and an empty login
// would otherwise match them. The comparison is exact, including case.
bool MeetingDirectory::HasAccount(const std::u16string& account, const std::u16string& password) const {
  for (const auto& m : meetings_)
    if (!m.account.empty() && m.account == account && m.password == password) return true;
  return false;
}

}  // namespace zhumu_standin
