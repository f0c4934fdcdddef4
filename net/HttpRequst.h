// The requests of the REST interface and their result records.
//
// A window makes a request on the UI thread (the values the request needs, such as the tenant
// domain, the login token and the base URLs, are copied from CGlobalData right then) and queues
// it on the request queue (QueueHttpRequest). Its Act runs on the request worker, performs one
// exchange, and posts a record made with new to the receiving window, which takes it with
// Message::Take<T>() and frees it. A record whose window is gone is destroyed undelivered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/HttpUtil.h"
#include "net/Messages.h"
#include "net/ThreadPool.h"

// Code of a login record whose reply said 0 but carried no token: a refused login.
inline constexpr int32_t kLoginNoTokenCode = -2;
// Transfer result used when a request is not sent because its tenant domain is no host name.
inline constexpr int kRequestNotSent = 3;  // libcurl's "URL malformed"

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
};

struct LoginResult {
  LoginResult(std::string phone = {}, std::string credential = {})
      : phone(std::move(phone)), credential(std::move(credential)) {}
  int32_t code = -1;  // kLoginNoTokenCode: code 0 without a token
  std::string message;
  std::string token;
  std::string phone;
  std::string credential;  // the SMS code or the password as typed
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
  MeetingListResult(int pageNumber = 0, int pageCount = 0) : pageNumber(pageNumber), pageCount(pageCount) {}
  std::vector<std::unique_ptr<MeetingItem>> items;  // the receiver moves them out
  int pageNumber = 0;
  int pageCount = 0;  // 0: one page only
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
// Requests.

// What every request of the REST interface shares: the tenant domain ("Remote-Host") and the
// login token, copied when the request is made.
class CRestRequest : public IRequestBase {
 protected:
  CRestRequest();  // copies m_strDomain and m_strToken of CGlobalData
  explicit CRestRequest(std::string remoteHost);

  // "User-Agent" and "Remote-Host", plus "Authorization" / "Authtype" when asked.
  HttpHeaderMap MakeHeaders(bool authorization, bool authtype) const;
  // Runs the exchange unless the domain is no host name (then logs and returns kRequestNotSent).
  int Post(const char* className, const std::string& url, const HttpHeaderMap& headers,
           const std::string& body, std::string& reply) const;
  int Get(const char* className, const std::string& url, const HttpHeaderMap& headers,
          std::string& reply) const;

  std::string m_strRemoteHost;
  std::string m_strToken;

 private:
  bool CheckRemoteHost(const char* className) const;
};

// Tenant branding for the login window (WM_COMPANY_INFO).
class CompanyInfoReq : public CRestRequest {
 public:
  explicit CompanyInfoReq(const std::u16string& domain);
  void Act() override;
  std::u16string m_strDomain;

 private:
  std::string m_strUserApi;
};

// Version check for the login window (WM_UPDATE_INFO).
class UpdateInfoReq : public IRequestBase {
 public:
  UpdateInfoReq();
  void Act() override;

 private:
  std::string m_strClientGatewayApi;
};

// Tenant check for the tenant window (WM_DOMAIN_EXIST, always posted).
class DomainExistReq : public CRestRequest {
 public:
  DomainExistReq(std::string endpoint, std::string domain);
  void Act() override;
  std::string m_strEndpoint;
  std::string m_strDomain;
};

class SendVerificationCodeReq : public CRestRequest {
 public:
  explicit SendVerificationCodeReq(std::string phone);
  void Act() override;
  std::string m_strPhone;

 private:
  std::string m_strThirdApi;
};

// Whether the phone number holds a live login elsewhere; hands its inputs back (always posted).
class UserHasLoginReq : public CRestRequest {
 public:
  explicit UserHasLoginReq(std::string username);
  void Act() override;
  std::string m_strCheckCode;  // code login, else empty
  std::string m_strPassword;   // password login, else empty
  std::string m_strUsername;

 private:
  std::string m_strUserApi;
};

class LoginByVerificationCodeReq : public CRestRequest {
 public:
  LoginByVerificationCodeReq(std::string phone, std::string checkCode);
  void Act() override;
  std::string m_strPhone;
  std::string m_strCheckCode;

 private:
  std::string m_strUserApi;
};

// Password login (always posted); the password travels as its MD5 hex digest.
class LoginByPWDReq : public CRestRequest {
 public:
  LoginByPWDReq(std::string username, std::string password);
  void Act() override;
  std::string m_strUsername;
  std::string m_strPassword;

 private:
  std::string m_strUserApi;
};

class UserSigReq : public CRestRequest {
 public:
  UserSigReq();
  void Act() override;

 private:
  std::string m_strVmsApi;
};

class SassUserInfoReq : public CRestRequest {
 public:
  SassUserInfoReq();
  void Act() override;

 private:
  std::string m_strUserApi;
};

// Logout; a failed exchange posts WM_LOGOUT without a record.
class LogoutReq : public CRestRequest {
 public:
  LogoutReq();
  void Act() override;

 private:
  std::string m_strUserApi;
};

// One page (50 classes) of the class list. First page: (1, 0).
class MeetingListReq : public CRestRequest {
 public:
  MeetingListReq(int pageNumber, int pageCount);
  void Act() override;
  int m_nPageNumber;
  int m_nPageCount;

 private:
  std::string m_strBusinessGatewayApi;
};

// Can-join check of a class card; a failed exchange posts the record with transferFailed.
class MeetingStartReq : public CRestRequest {
 public:
  MeetingStartReq(int64_t meetingNumber, std::string zoomEmail, std::string zoomPwd, std::string busId,
                  int32_t businessId);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::string m_strZoomEmail;
  std::string m_strZoomPwd;
  std::string m_strBusId;
  int32_t m_nBusinessId;

 private:
  std::string m_strBusinessGatewayApi;
};

// A guest's meeting number resolved into the class's identifiers.
class MeetingIDFromSaasReq : public CRestRequest {
 public:
  MeetingIDFromSaasReq(int64_t meetingNumber, std::u16string displayName);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::u16string m_strDisplayName;

 private:
  std::string m_strBusinessGatewayApi;
};

// The IM group of a class: to the guest window when a display name is set, else to the class
// list. A failed exchange posts the record with transferFailed.
class ImGroupIDReq : public CRestRequest {
 public:
  ImGroupIDReq(int64_t meetingNumber, std::u16string displayName, std::string busId, int32_t businessId,
               std::string zoomEmail, std::string zoomPwd);
  void Act() override;
  int64_t m_nMeetingNumber;
  std::u16string m_strDisplayName;
  std::string m_strZoomEmail;
  std::string m_strZoomPwd;
  std::string m_strBusId;
  int32_t m_nBusinessId;

 private:
  std::string m_strVmsApi;
};

// Registers an uploaded log archive (its download address) with the back end.
class LogSaveReq : public CRestRequest {
 public:
  explicit LogSaveReq(std::string url);
  void Act() override;
  std::string m_strUrl;

 private:
  std::string m_strCmsApi;
  std::string m_strCompanyId;
};

// One page (50 messages) of the class group's chat history. First page: (group, 1, 0).
class ImHistoryMsgReq : public CRestRequest {
 public:
  ImHistoryMsgReq(std::string groupId, int pageNumber, int pageCount);
  void Act() override;
  std::string m_strGroupId;
  int m_nPageNumber;
  int m_nPageCount;

 private:
  std::string m_strVmsApi;
};

// ---------------------------------------------------------------------------------------------
// Helpers shared with the windows.

// Local time of `seconds` since 1970-01-01 UTC as "YYYY-MM-DD hh:mm:ss"; empty for a negative
// value or one the conversion rejects. Thread-safe.
std::string FormatMsTime(int64_t seconds);

// The "Remote-Host" entry for `value`.
HttpHeaderMap::value_type RemoteHostHeader(const std::string& value);

// A host name (letters, digits, '-', '.') with an optional ":port": what may go into the
// "Remote-Host" header and be appended to the tenant check's URL.
bool IsValidRemoteHost(std::string_view host);

// `text` percent-encoded as one URL path segment (only unreserved characters stay).
std::string EncodePathSegment(std::string_view text);
