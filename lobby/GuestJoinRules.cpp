/*
 * Pure rules behind the guest window: they clean and check what was typed, build the can-join
 * request and turn its reply into a verdict. None of them touches a control or sends anything.
 * GuestJoinWnd applies the text rules while the user types and the rest during a join.
 */
#include "lobby/GuestJoinRules.h"

#include <limits>

#include "net/HttpRequst.h"
#include "net/Json.h"

namespace lobby {

namespace {

// White space as the C library's iswspace gives it in a UTF-8 locale (as the program runs),
// spelled out so that the answer does not depend on the locale of the moment.
bool IsWideSpace(char16_t c) {
  // The gaps are deliberate: U+00A0, U+2007 and U+202F are no-break spaces, which iswspace does
  // not count.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
         (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

}  // namespace

std::u16string CutAtWhitespace(std::u16string_view text) {
  size_t end = 0;
  while (end < text.size() && !IsWideSpace(text[end])) ++end;
  return std::u16string(text.substr(0, end));
}

bool GuestJoinInputComplete(std::u16string_view meetingNumber, std::u16string_view displayName) {
  return meetingNumber.size() >= 9 && !displayName.empty();
}

std::optional<int64_t> ParseGuestMeetingNumber(std::u16string_view text) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    const int digit = c - u'0';
    // Tests before multiplying, since signed overflow is undefined. After 922337203685477580, a 7
    // passes (the limit is 922337203685477580), but an 8 lowers the limit to 922337203685477579
    // and is refused.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

CanJoinRequest MakeCanJoinRequest(const RequestContext& context, const std::string& busId, int32_t businessId) {
  CanJoinRequest r;
  // The cast makes a negative id unsigned: -1 is sent as 4294967295.
  r.url = context.businessGatewayApi + "video/canJoin/" + EncodePathSegment(busId) + "/" +
          std::to_string(static_cast<uint32_t>(businessId));
  r.headers = {{"Authorization", context.token}, RemoteHostHeader(context.domain), {"User-Agent", "OlvexPCClient"}};
  r.sendable = IsValidRemoteHost(context.domain);
  return r;
}

CanJoinAnswer ReadCanJoinReply(std::string_view reply) {
  CanJoinAnswer answer;
  rapidjson::Document doc;
  int64_t code = 0;
  // The untouched answer already says kUnreadable.
  if (!netjson::ParseObject(reply, doc) || !netjson::GetInt64(doc, "code", code)) return answer;
  if (code == 0) {
    answer.verdict = CanJoinVerdict::kJoin;
  } else if (code == 211) {
    answer.verdict = CanJoinVerdict::kLoginExpired;
  } else {
    answer.verdict = CanJoinVerdict::kRefused;
    std::string message;
    if (netjson::GetString(doc, "message", message)) answer.message = std::move(message);
  }
  return answer;
}

}  // namespace lobby
