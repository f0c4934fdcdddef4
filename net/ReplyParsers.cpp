/*
 * Fills typed result records from JSON reply text. Each parser builds a local document, reads the
 * members it wants into the caller's record and returns; pointers from the Find calls point into
 * that document and must not outlive it. A true result means the reply was usable, not that the
 * server reported success, so callers still look at the record's code where it has one. The
 * meeting and history lists share their paging arithmetic, which takes the page number and count
 * of the request from the record and writes the new count back.
 */
#include "net/ReplyParsers.h"

#include <limits>

#include "app/TextUtil.h"
#include "net/Json.h"

using netjson::Value;

namespace {

// Entries in a full page; a page with fewer is taken to be the last.
constexpr size_t kPageSize = 50;

// "code" (integer) and "message" (string) into the record's fields of the same names.
template <class Record>
void ReadCodeAndMessage(const Value& root, Record& out) {
  netjson::GetInt32(root, "code", out.code);
  netjson::GetString(root, "message", out.message);
}

// A time member in milliseconds as local date-time text; negative values give empty text.
void GetTimeText(const Value& object, const char* name, std::string& out) {
  int64_t ms = 0;
  // FormatMsTime is given whole seconds: 1700000000999 is passed as 1700000000. Without an integer
  // member the text stays as it was.
  if (netjson::GetInt64(object, name, ms)) out = FormatMsTime(ms / 1000);
}

void ReadMeetingItem(const Value& o, MeetingItem& item) {
  netjson::GetString(o, "busId", item.busId);
  netjson::GetUint32(o, "businessId", item.businessId);
  netjson::GetString(o, "id", item.id);
  netjson::GetString(o, "coverUrl", item.coverUrl);
  netjson::GetString(o, "name", item.name);
  netjson::GetUint64(o, "startTime", item.startTime);
  netjson::GetUint64(o, "endTime", item.endTime);
  netjson::GetUint64(o, "zoomMettingNumber", item.zoomMettingNumber);
  netjson::GetString(o, "zoomEmail", item.zoomEmail);
  netjson::GetString(o, "zoomPwd", item.zoomPwd);
}

void ReadHistoryItem(const Value& o, ImHistoryMsgItem& item) {
  // The record keeps only the low 32 bits of the id. Both 64-bit tests are needed because values
  // from 2^63 up pass only the unsigned one. Going through unsigned types makes the cut plain
  // modular arithmetic: 4294967297 (2^32 + 1) becomes 1, and -1 stays -1.
  if (const Value* id = netjson::Find(o, "id"); id != nullptr && (id->IsInt64() || id->IsUint64())) {
    uint64_t bits = id->IsInt64() ? static_cast<uint64_t>(id->GetInt64()) : id->GetUint64();
    item.id = static_cast<int32_t>(static_cast<uint32_t>(bits));
  }
  netjson::GetString(o, "groupId", item.groupId);
  netjson::GetString(o, "fromAccount", item.fromAccount);
  netjson::GetString(o, "nickName", item.nickName);
  netjson::GetString(o, "imImage", item.imImage);
  netjson::GetInt32(o, "msgSeq", item.msgSeq);
  GetTimeText(o, "msgTime", item.msgTime);
  netjson::GetString(o, "type", item.type);
  GetTimeText(o, "createTime", item.createTime);
  GetTimeText(o, "updateTime", item.updateTime);
  netjson::GetInt32(o, "isDeleted", item.isDeleted);
  netjson::GetString(o, "msgBody", item.msgBody);
}

// The page count after a page with `listSize` entries: from "total" on page 1, and never
// beyond the current page once a page comes back short (a wrong total cannot keep paging).
int NextPageCount(int pageNumber, int pageCount, int64_t total, size_t listSize) {
  // Callers pass a total of 0 for later pages, so the count from the request is carried on there.
  // A total of 50 or less leaves it alone too.
  if (total > static_cast<int64_t>(kPageSize)) pageCount = PageCountForTotal(total);
  // With a total of 120 and a full first page the count is 3; if page 2 then brings 10 entries, it
  // drops to 2 and paging ends. The count is only ever lowered here, so a short page 3 of 3 leaves
  // it at 3.
  if (listSize < kPageSize && pageCount > pageNumber) pageCount = pageNumber;
  return pageCount;
}

}  // namespace

int PageCountForTotal(int64_t total) {
  if (total <= static_cast<int64_t>(kPageSize)) return 0;
  int64_t rest = total - static_cast<int64_t>(kPageSize);
  // The first 50 entries make one page and the rest is divided, rounding up: 120 leaves 70, giving
  // 1 + 1 + 1 = 3, while 100 leaves 50, giving 1 + 1 + 0 = 2. Taking 50 off first also avoids the
  // overflow that rounding up by addition could cause near the int64_t limit.
  int64_t pages = rest / 50 + 1 + (rest % 50 != 0 ? 1 : 0);
  // A huge total is capped at the largest int, as the narrowing cast would otherwise change its
  // value.
  return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(pages);
}

bool ParseReplyEnvelope(std::string_view reply, ReplyEnvelope& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  // hasCode tells a reply without an integer code from one that really sent -1, the field's
  // default.
  out.hasCode = netjson::GetInt32(doc, "code", out.code);
  netjson::GetString(doc, "message", out.message);
  return true;
}

bool ParseCompanyInfoReply(std::string_view reply, CompanyInfoResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  if (const Value* data = netjson::FindObject(doc, "data")) {
    netjson::GetString(*data, "color", out.color);
    netjson::GetString(*data, "logoUrl", out.logoUrl);
    netjson::GetString(*data, "platomName", out.platomName);
    netjson::GetString(*data, "serviceTel", out.serviceTel);
    netjson::GetInt32(*data, "registerVisible", out.registerVisible);
  }
  return true;
}

bool ParseUpdateInfoReply(std::string_view reply, UpdateInfoResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  if (const Value* data = netjson::FindObject(doc, "data")) {
    netjson::GetString(*data, "url", out.url);
    uint64_t forced = 0;
    // Only the number 1 forces the update; 0, 2 and larger numbers clear the flag. A negative
    // number, a string or a boolean is not read as unsigned, so the record's default stands.
    if (netjson::GetUint64(*data, "forcedupdate", forced)) out.forcedupdate = forced == 1;
    netjson::GetString(*data, "version", out.version);
    netjson::GetString(*data, "description", out.description);
  }
  return true;
}

bool ParseDomainExistReply(std::string_view reply, DomainExistResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  // Only an integer code says whether the tenant exists.
  int32_t code = -1;
  // The code goes into a local first, so a refused reply leaves the record untouched.
  if (!netjson::GetInt32(doc, "code", code)) return false;
  out.exists = code == 0;
  if (const Value* data = netjson::FindObject(doc, "data")) {
    netjson::GetString(*data, "logoUrl", out.logoUrl);
    std::string name;
    // The record holds wide text, so the UTF-8 name is read into a temporary and converted;
    // without a string member the default name stays.
    if (netjson::GetString(*data, "platformName", name)) out.platformName = Utf8ToWide(name);
  }
  return true;
}

bool ParseSendVerificationCodeReply(std::string_view reply, SendVerificationCodeResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  return true;
}

bool ParseUserHasLoginReply(std::string_view reply, UserHasLoginResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  int32_t code = 0;
  // Without an integer code the reply still parses, and hasToken keeps the value the caller gave
  // it.
  if (netjson::GetInt32(doc, "code", code)) out.hasToken = code != 0;
  return true;
}

bool ParseLoginReply(std::string_view reply, LoginResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  // An empty string counts as no token, so {"code":0,"data":""} does not pass for a login. The
  // code must already have been read here, since only a 0 is replaced and a server's own error
  // code is kept.
  bool hasToken = netjson::GetString(doc, "data", out.token) && !out.token.empty();
  if (out.code == 0 && !hasToken) out.code = kLoginNoTokenCode;
  return true;
}

bool ParseUserSigReply(std::string_view reply, UserSigResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  netjson::GetString(doc, "data", out.userSig);
  return true;
}

bool ParseSassUserInfoReply(std::string_view reply, SassUserInfoResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  if (const Value* data = netjson::FindObject(doc, "data")) {
    netjson::GetString(*data, "userId", out.userId);
    std::string nickname;
    if (netjson::GetString(*data, "nickname", nickname)) out.nickname = Utf8ToWide(nickname);
    netjson::GetString(*data, "companyId", out.companyId);
  }
  return true;
}

bool ParseLogoutReply(std::string_view reply, LogoutResult& out) {
  rapidjson::Document doc;
  // A code of another type passes this test, as only its presence is asked for; the record then
  // keeps its default code.
  if (!netjson::ParseObject(reply, doc) || netjson::Find(doc, "code") == nullptr) return false;
  netjson::GetInt32(doc, "code", out.code);
  if (out.code != 0) netjson::GetString(doc, "message", out.message);
  return true;
}

bool ParseMeetingListReply(std::string_view reply, MeetingListResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  const Value* data = netjson::FindObject(doc, "data");
  // An error reply may carry no data; it still counts as parsed, so that the code and message
  // reach the caller, and the page count stays as requested.
  if (data == nullptr) return true;
  int64_t total = 0;
  if (out.pageNumber == 1) netjson::GetInt64(*data, "total", total);
  size_t listSize = 0;
  if (const Value* list = netjson::FindArray(*data, "list")) {
    // The raw array length is counted, including entries skipped below. Otherwise a full page of
    // 50 with one null in it would yield 49 items, look short and end the paging early. Without a
    // list the size stays 0, which also ends it.
    listSize = list->Size();
    for (const Value& element : list->GetArray()) {
      if (!element.IsObject()) continue;
      auto item = std::make_unique<MeetingItem>();
      ReadMeetingItem(element, *item);
      out.items.push_back(std::move(item));
    }
  }
  out.pageCount = NextPageCount(out.pageNumber, out.pageCount, total, listSize);
  return true;
}

bool ParseMeetingStartReply(std::string_view reply, MeetingStartResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  netjson::GetBool(doc, "data", out.canJoin);
  return true;
}

bool ParseMeetingIDFromSaasReply(std::string_view reply, MeetingIDFromSaasResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  if (const Value* data = netjson::FindObject(doc, "data")) {
    netjson::GetString(*data, "busId", out.busId);
    uint32_t businessId = 0;
    // The unsigned number is kept bit for bit in a signed field, so values from 2^31 up turn
    // negative: 4294967295 becomes -1.
    if (netjson::GetUint32(*data, "businessId", businessId)) out.businessId = static_cast<int32_t>(businessId);
  }
  return true;
}

bool ParseImGroupIDReply(std::string_view reply, ImGroupIDResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  ReadCodeAndMessage(doc, out);
  netjson::GetString(doc, "data", out.data);
  return true;
}

bool ParseLogSaveReply(std::string_view reply, LogSaveResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  netjson::GetInt32(doc, "code", out.code);
  return true;
}

bool ParseImHistoryReply(std::string_view reply, ImHistoryMsgResult& out) {
  rapidjson::Document doc;
  if (!netjson::ParseObject(reply, doc)) return false;
  int32_t code = -1;
  // Unlike the meeting list, a history reply with an error code is refused outright, before the
  // record is changed.
  if (!netjson::GetInt32(doc, "code", code) || code != 0) return false;
  const Value* data = netjson::FindObject(doc, "data");
  const Value* list = data != nullptr ? netjson::FindArray(*data, "list") : nullptr;
  if (list == nullptr) return false;
  int64_t total = 0;
  // data is not null here, because a list can only have been found inside it.
  if (out.pageNumber == 1) netjson::GetInt64(*data, "total", total);
  for (const Value& element : list->GetArray()) {
    if (!element.IsObject()) continue;
    auto item = std::make_unique<ImHistoryMsgItem>();
    ReadHistoryItem(element, *item);
    out.items.push_back(std::move(item));
  }
  out.pageCount = NextPageCount(out.pageNumber, out.pageCount, total, list->Size());
  return true;
}
