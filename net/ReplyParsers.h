// Turning a reply body into a result record. Each returns false when the reply is not a JSON
// object (or, where said, fails a further test), and then leaves the record as it was; members
// that are absent or of another type keep the record's defaults.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/HttpRequst.h"

// The envelope every reply shares.
struct ReplyEnvelope {
  int32_t code = -1;
  std::string message;
  bool hasCode = false;  // "code" is present as an integer
};
bool ParseReplyEnvelope(std::string_view reply, ReplyEnvelope& out);

bool ParseCompanyInfoReply(std::string_view reply, CompanyInfoResult& out);
bool ParseUpdateInfoReply(std::string_view reply, UpdateInfoResult& out);
// False without an integer "code": such a reply says nothing about the tenant.
bool ParseDomainExistReply(std::string_view reply, DomainExistResult& out);
bool ParseSendVerificationCodeReply(std::string_view reply, SendVerificationCodeResult& out);
// hasToken: the reply's "code" is an integer other than 0.
bool ParseUserHasLoginReply(std::string_view reply, UserHasLoginResult& out);
// A code of 0 without a string token becomes kLoginNoTokenCode.
bool ParseLoginReply(std::string_view reply, LoginResult& out);
bool ParseUserSigReply(std::string_view reply, UserSigResult& out);
bool ParseSassUserInfoReply(std::string_view reply, SassUserInfoResult& out);
// Also false when the object has no "code" (nothing is posted then).
bool ParseLogoutReply(std::string_view reply, LogoutResult& out);
// out.pageNumber / out.pageCount must hold the request's values.
bool ParseMeetingListReply(std::string_view reply, MeetingListResult& out);
bool ParseMeetingStartReply(std::string_view reply, MeetingStartResult& out);
bool ParseMeetingIDFromSaasReply(std::string_view reply, MeetingIDFromSaasResult& out);
bool ParseImGroupIDReply(std::string_view reply, ImGroupIDResult& out);
bool ParseLogSaveReply(std::string_view reply, LogSaveResult& out);
// Also false unless "code" is the integer 0, "data" an object and "data"."list" an array.
bool ParseImHistoryReply(std::string_view reply, ImHistoryMsgResult& out);

// Pages of 50 for `total` entries: 0 (one page) up to 50, else ceil(total / 50).
int PageCountForTotal(int64_t total);
