// The requests of the REST interface and their result records.
//
// A window makes a request on the UI thread, handing it the session's values as a
// RequestContext (RequestContext::FromGlobalData()), and queues it on the request queue
// (QueueHttpRequest). Its Act runs on the request worker, performs one
// exchange, and posts a record made with new to the receiving window, which takes it with
// Message::Take<T>() and frees it. A record whose window is gone is destroyed undelivered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpUtil.h"
#include "net/Messages.h"
#include "net/RequestContext.h"
#include "net/ThreadPool.h"

// Code of a login record whose reply said 0 but carried no token: a refused login.
inline constexpr int32_t kLoginNoTokenCode = -2;
// Transfer result of a request that is not sent (a tenant domain that is no host name, a
// password that cannot be digested): libcurl's "URL malformed", a failed transfer to callers.
inline constexpr int kRequestNotSent = 3;

// ---------------------------------------------------------------------------------------------
// Result records.

struct CompanyInfoResult {
  int32_t code = -1;
  std::string message;
  std::string color;
  std::string logoUrl;
  std::string platomName;
  std::string serviceTel;
  int32_t registerVisible = 0;
};

struct UpdateInfoResult {
  int32_t code = 0;  // a reply without an integer code counts as success
  std::string message;
  bool forcedupdate = false;
  std::string url;
  std::string version;
  std::string description;
};

struct DomainExistResult {
  explicit DomainExistResult(std::string domain = {}) : domain(std::move(domain)) {}
  std::string domain;
  std::u16string platformName;
  std::string logoUrl;
  bool exists = false;
  bool transferFailed = false;  // no answer: not a sign that the tenant does not exist
};

struct SendVerificationCodeResult {
  int32_t code = -1;
  std::string message;
};

struct UserHasLoginResult {
  std::string username;
  std::string checkCode;
  std::string password;
  bool hasToken = false;
  bool transferFailed = false;
};

struct LoginResult {
  LoginResult(std::string phone = {}, std::string credential = {})
      : phone(std::move(phone)), credential(std::move(credential)) {}
  int32_t code = -1;  // kLoginNoTokenCode: code 0 without a token
  std::string message;
  std::string token;
  std::string phone;
  std::string credential;  // the SMS code or the password as typed
  bool transferFailed = false;  // no answer (or nothing sent): not a refused login
};

struct UserSigResult {
  int32_t code = -1;
  std::string userSig;
  std::string message;
};

struct SassUserInfoResult {
  int32_t code = -1;
  std::string message;
  std::string userId;
  std::u16string nickname;
  std::string companyId;
};

struct LogoutResult {
  int32_t code = 0;
  std::string message;
};

// One class of the class list.
struct MeetingItem {
  std::string busId;
  uint32_t businessId = 0;
  std::string id;
  std::string coverUrl;
  std::string name;
  uint64_t startTime = 0;  // ms since 1970-01-01 UTC
  uint64_t endTime = 0;
  uint64_t zoomMettingNumber = 0;
  std::string zoomEmail;
  std::string zoomPwd;
};

struct MeetingListResult {
  MeetingListResult(int pageNumber = 0, int pageCount = 0, uint32_t load = 0)
      : pageNumber(pageNumber), pageCount(pageCount), load(load) {}
  std::vector<std::unique_ptr<MeetingItem>> items;  // the receiver moves them out
  int pageNumber = 0;
  int pageCount = 0;  // 0: one page only
  uint32_t load = 0;  // the request's load tag, handed back
  int32_t code = -1;
  std::string message;
};

struct MeetingStartResult {
  int64_t meetingNumber = 0;
  std::string zoomEmail;
  std::string zoomPwd;
  std::string busId;
  int32_t businessId = 0;
  int32_t code = -1;
  std::string message;
  bool canJoin = false;
  bool transferFailed = false;
};

struct MeetingIDFromSaasResult {
  int64_t meetingNumber = 0;
  std::u16string displayName;
  int32_t code = -1;
  std::string message;
  std::string busId;
  int32_t businessId = 0;  // 0 .. 2^32-1 as sent, kept bit for bit
  bool transferFailed = false;
};

struct ImGroupIDResult {
  int64_t meetingNumber = 0;
  std::u16string displayName;
  std::string busId;
  int32_t businessId = 0;
  std::string zoomEmail;
  std::string zoomPwd;
  int32_t code = -1;
  std::string message;
  std::string data;  // the IM group id
  bool transferFailed = false;
};

struct LogSaveResult {
  int32_t code = -1;
};

// One message of the chat history.
struct ImHistoryMsgItem {
  int32_t id = 0;
  std::string groupId;
  std::string fromAccount;
  std::string nickName;
  std::string imImage;
  int32_t msgSeq = 0;
  std::string msgTime;  // "YYYY-MM-DD hh:mm:ss", local time
  std::string type;
  std::string createTime;
  std::string updateTime;
  int32_t isDeleted = 0;
  std::string msgBody;
};

struct ImHistoryMsgResult {
  ImHistoryMsgResult(std::string groupId = {}, int pageNumber = 0, int pageCount = 0)
      : groupId(std::move(groupId)), pageNumber(pageNumber), pageCount(pageCount) {}
  std::string groupId;
  int pageNumber = 0;
  int pageCount = 0;
  std::vector<std::unique_ptr<ImHistoryMsgItem>> items;  // the receiver moves them out
  // A page after the first could not be fetched or read: the pane shows its error instead of
  // the pages it holds. (Page 1 failing posts nothing.)
  bool failed = false;
};

// ---------------------------------------------------------------------------------------------
// Requests. Each takes the session's values as a RequestContext copied by its maker.

// What every request of the REST interface shares: its copy of the session.
class CRestRequest : public IRequestBase {
 protected:
  explicit CRestRequest(RequestContext context) : m_context(std::move(context)) {}

  // "User-Agent" and "Remote-Host", plus "Authorization" / "Authtype" when asked.
  HttpHeaderMap MakeHeaders(bool authorization, bool authtype) const;

  RequestContext m_context;
};

// Tenant branding for the login window (WM_COMPANY_INFO).
class CompanyInfoReq : public CRestRequest {
 public:
  explicit CompanyInfoReq(RequestContext context);
  void Act() override;
};

// Version check for the login window (WM_UPDATE_INFO); sends no "Remote-Host".
class UpdateInfoReq : public CRestRequest {
 public:
  explicit UpdateInfoReq(RequestContext context);
  void Act() override;
};

// Tenant check for the tenant window (WM_DOMAIN_EXIST, always posted). Made before any tenant
// is chosen: it carries the domain it checks and the endpoint, nothing of the session.
class DomainExistReq : public CRestRequest {
 public:
  DomainExistReq(std::string endpoint, std::string domain);
  void Act() override;
  std::string m_strEndpoint;
  std::string m_strDomain;
};

class SendVerificationCodeReq : public CRestRequest {
 public:
  SendVerificationCodeReq(RequestContext context, std::string phone);
  void Act() override;
  std::string m_strPhone;
};

// Whether the phone number holds a live login elsewhere; hands its inputs back (always posted).
class UserHasLoginReq : public CRestRequest {
 public:
  UserHasLoginReq(RequestContext context, std::string username);
  void Act() override;
  std::string m_strCheckCode;  // code login, else empty
  std::string m_strPassword;   // password login, else empty
  std::string m_strUsername;
};

class LoginByVerificationCodeReq : public CRestRequest {
 public:
  LoginByVerificationCodeReq(RequestContext context, std::string phone, std::string checkCode);
  void Act() override;
  std::string m_strPhone;
  std::string m_strCheckCode;
};

// Password login (always posted); the password travels as its MD5 hex digest. When no digest
// can be made (a digest engine that refuses MD5) nothing is sent: the record is posted as after
// a failed transfer.
class LoginByPWDReq : public CRestRequest {
 public:
  LoginByPWDReq(RequestContext context, std::string username, std::string password);
  void Act() override;
  std::string m_strUsername;
  std::string m_strPassword;
};

class UserSigReq : public CRestRequest {
 public:
  explicit UserSigReq(RequestContext context);
  void Act() override;
};

class SassUserInfoReq : public CRestRequest {
 public:
  explicit SassUserInfoReq(RequestContext context);
  void Act() override;
};

// Logout; a failed exchange posts WM_LOGOUT without a record.
class LogoutReq : public CRestRequest {
 public:
  explicit LogoutReq(RequestContext context);
  void Act() override;
};

// One page (50 classes) of the class list. First page: (1, 0).
class MeetingListReq : public CRestRequest {
 public:
  MeetingListReq(RequestContext context, int pageNumber, int pageCount, uint32_t load = 0);
  void Act() override;
  int m_nPageNumber;
  int m_nPageCount;
  // Which load of the list this page belongs to, handed back in the record: the class list
  // drops pages of a load that a reload has replaced.
  uint32_t m_nLoad;
};

// Can-join check of a class card; a failed exchange posts the record with transferFailed.
class MeetingStartReq : public CRestRequest {
 public:
  MeetingStartReq(RequestContext context, int64_t meetingNumber, std::string zoomEmail, std::string zoomPwd,
                  std::string busId, int32_t businessId);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::string m_strZoomEmail;
  std::string m_strZoomPwd;
  std::string m_strBusId;
  int32_t m_nBusinessId;
};

// A guest's meeting number resolved into the class's identifiers.
class MeetingIDFromSaasReq : public CRestRequest {
 public:
  MeetingIDFromSaasReq(RequestContext context, int64_t meetingNumber, std::u16string displayName);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::u16string m_strDisplayName;
};

// The IM group of a class: to the guest window when a display name is set, else to the class
// list. A failed exchange posts the record with transferFailed.
class ImGroupIDReq : public CRestRequest {
 public:
  ImGroupIDReq(RequestContext context, int64_t meetingNumber, std::u16string displayName, std::string busId,
               int32_t businessId, std::string zoomEmail, std::string zoomPwd);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::u16string m_strDisplayName;
  std::string m_strZoomEmail;
  std::string m_strZoomPwd;
  std::string m_strBusId;
  int32_t m_nBusinessId;
};

// Registers an uploaded log archive (its download address) with the back end.
class LogSaveReq : public CRestRequest {
 public:
  LogSaveReq(RequestContext context, std::string url);
  void Act() override;
  std::string m_strUrl;
};

// One page (50 messages) of the class group's chat history. First page: (group, 1, 0).
class ImHistoryMsgReq : public CRestRequest {
 public:
  ImHistoryMsgReq(RequestContext context, std::string groupId, int pageNumber, int pageCount);
  void Act() override;
  std::string m_strGroupId;
  int m_nPageNumber;
  int m_nPageCount;
};

// ---------------------------------------------------------------------------------------------
// Helpers shared with the windows.

// Local time of `seconds` since 1970-01-01 UTC as "YYYY-MM-DD hh:mm:ss"; empty for a negative
// value or one the conversion rejects. Thread-safe.
std::string FormatMsTime(int64_t seconds);

// The "Remote-Host" entry for `value`.
HttpHeaderMap::value_type RemoteHostHeader(const std::string& value);

// What may go into the "Remote-Host" header and be appended to the tenant check's URL: the
// one host rule of the program (app/HostName.h), which the tenant window applies too.
bool IsValidRemoteHost(std::string_view host);

// `text` percent-encoded as one URL path segment (only unreserved characters stay).
std::string EncodePathSegment(std::string_view text);
