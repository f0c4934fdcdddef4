// Any reply body through every reply parser: none may crash, assert or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/ReplyParsers.h"

// The same bytes go through the parsers one after another, each with a result object of its own,
// so none sees what another left behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input has no closing NUL and may be empty, so the parsers must go by the length of the
  // view alone.
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  ReplyEnvelope envelope;
  ParseReplyEnvelope(reply, envelope);
  CompanyInfoResult company;
  ParseCompanyInfoReply(reply, company);
  UpdateInfoResult update;
  ParseUpdateInfoReply(reply, update);
  DomainExistResult domain;
  ParseDomainExistReply(reply, domain);
  SendVerificationCodeResult sms;
  ParseSendVerificationCodeReply(reply, sms);
  UserHasLoginResult hasLogin;
  ParseUserHasLoginReply(reply, hasLogin);
  LoginResult login;
  ParseLoginReply(reply, login);
  UserSigResult sig;
  ParseUserSigReply(reply, sig);
  SassUserInfoResult user;
  ParseSassUserInfoReply(reply, user);
  LogoutResult logout;
  ParseLogoutReply(reply, logout);
  // This constructor takes values that are not in the reply. They are fixed, so that a run depends
  // on the input bytes only.
  MeetingListResult list(1, 0);
  ParseMeetingListReply(reply, list);
  MeetingStartResult start;
  ParseMeetingStartReply(reply, start);
  MeetingIDFromSaasResult saas;
  ParseMeetingIDFromSaasReply(reply, saas);
  ImGroupIDResult group;
  ParseImGroupIDReply(reply, group);
  LogSaveResult save;
  ParseLogSaveReply(reply, save);
  ImHistoryMsgResult history("g", 1, 0);
  ParseImHistoryReply(reply, history);
  return 0;
}
