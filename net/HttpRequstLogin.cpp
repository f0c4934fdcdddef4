// Login chain and logout. The replies of both logins and of the IM signature carry secrets in
// "data": they are logged with that value masked.
#include "net/HttpRequst.h"
#include "net/Md5.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

namespace {

std::string OneMemberBody(std::string_view name, std::string_view value) {
  netreq::JsonBody body;
  body.StartObject();
  body.Key(name);
  body.String(value);
  body.EndObject();
  return body.Text();
}

std::string PasswordDigest(const std::string& password) {
  CMd5 md5;
  md5.Update(password);
  md5.Final();
  return md5.HexDigest();
}

}  // namespace

SendVerificationCodeReq::SendVerificationCodeReq(std::string phone)
    : m_strPhone(std::move(phone)), m_strThirdApi(netreq::Global().m_strThirdApi) {}

void SendVerificationCodeReq::Act() {
  std::string reply;
  int res = Post("SendVerificationCodeReq", m_strThirdApi + "sms/sendcode", MakeHeaders(false, false),
                 OneMemberBody("phone", m_strPhone), reply);
  if (res != 0) {
    NET_LOG("SendVerificationCodeReq::Act, failed result = %s", reply.c_str());
    return;
  }
  NET_LOG("SendVerificationCodeReq::Act, result = %s", reply.c_str());
  auto record = std::make_unique<SendVerificationCodeResult>();
  if (ParseSendVerificationCodeReply(reply, *record)) {
    netreq::PostToWindow(kStartWndClass, WM_SEND_VERIFICATION_CODE, std::move(record));
  }
}

UserHasLoginReq::UserHasLoginReq(std::string username)
    : m_strUsername(std::move(username)), m_strUserApi(netreq::Global().m_strUserApi) {}

void UserHasLoginReq::Act() {
  auto record = std::make_unique<UserHasLoginResult>();
  record->username = m_strUsername;
  record->checkCode = m_strCheckCode;
  record->password = m_strPassword;
  std::string reply;
  int res = Post("UserHasLoginReq", m_strUserApi + "user/token/exist", MakeHeaders(false, false),
                 OneMemberBody("username", m_strUsername), reply);
  if (res != 0) NET_LOG("UserHasLoginReq::Act, failed result = %s", reply.c_str());
  NET_LOG("UserHasLoginReq::Act, result = %s", reply.c_str());
  ParseUserHasLoginReply(reply, *record);
  netreq::PostToWindow(kStartWndClass, WM_USER_HAS_LOGIN, std::move(record));
}

LoginByVerificationCodeReq::LoginByVerificationCodeReq(std::string phone, std::string checkCode)
    : m_strPhone(std::move(phone)), m_strCheckCode(std::move(checkCode)),
      m_strUserApi(netreq::Global().m_strUserApi) {}

void LoginByVerificationCodeReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("phone");
  body.String(m_strPhone);
  body.Key("checkCode");
  body.String(m_strCheckCode);
  body.EndObject();
  std::string reply;
  int res = Post("LoginByVerificationCodeReq", m_strUserApi + "user/loginbycode", MakeHeaders(false, false),
                 body.Text(), reply);
  std::string logged = netreq::Masked(reply, "data");
  if (res != 0) {
    NET_LOG("LoginByVerificationCodeReq::Act, failed result = %s", logged.c_str());
    return;
  }
  NET_LOG("LoginByVerificationCodeReq::Act, result = %s", logged.c_str());
  auto record = std::make_unique<LoginResult>(m_strPhone, m_strCheckCode);
  if (ParseLoginReply(reply, *record)) {
    netreq::PostToWindow(kStartWndClass, WM_LOGIN_BY_VERIFICATION_CODE, std::move(record));
  }
}

LoginByPWDReq::LoginByPWDReq(std::string username, std::string password)
    : m_strUsername(std::move(username)), m_strPassword(std::move(password)),
      m_strUserApi(netreq::Global().m_strUserApi) {}

void LoginByPWDReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("username");
  body.String(m_strUsername);
  body.Key("password");
  body.String(PasswordDigest(m_strPassword));
  body.EndObject();
  auto record = std::make_unique<LoginResult>(m_strUsername, m_strPassword);
  std::string reply;
  int res = Post("LoginByPWDReq", m_strUserApi + "user/login", MakeHeaders(false, false), body.Text(), reply);
  std::string logged = netreq::Masked(reply, "data");
  if (res != 0) NET_LOG("LoginByPWDReq::Act, failed result = %s", logged.c_str());
  NET_LOG("LoginByPWDReq::Act, result = %s", logged.c_str());
  ParseLoginReply(reply, *record);
  netreq::PostToWindow(kStartWndClass, WM_LOGIN_BY_PWD, std::move(record));
}

UserSigReq::UserSigReq() : m_strVmsApi(netreq::Global().m_strVmsApi) {}

void UserSigReq::Act() {
  std::string reply;
  int res = Post("UserSigReq", m_strVmsApi + "sig/get/usersig", MakeHeaders(true, false), "", reply);
  std::string logged = netreq::Masked(reply, "data");
  if (res != 0) {
    NET_LOG("UserSigReq::Act, failed result = %s", logged.c_str());
    return;
  }
  NET_LOG("UserSigReq::Act, result = %s", logged.c_str());
  auto record = std::make_unique<UserSigResult>();
  if (ParseUserSigReply(reply, *record)) netreq::PostToWindow(kStartWndClass, WM_USER_SIG, std::move(record));
}

SassUserInfoReq::SassUserInfoReq() : m_strUserApi(netreq::Global().m_strUserApi) {}

void SassUserInfoReq::Act() {
  std::string reply;
  int res = Get("SassUserInfoReq", m_strUserApi + "user/", MakeHeaders(true, false), reply);
  if (res != 0) {
    NET_LOG("SassUserInfoReq::Act, failed result = %s", reply.c_str());
    return;
  }
  NET_LOG("SassUserInfoReq, result = %s", reply.c_str());
  auto record = std::make_unique<SassUserInfoResult>();
  if (ParseSassUserInfoReply(reply, *record)) {
    netreq::PostToWindow(kStartWndClass, WM_SASS_USER_INFO, std::move(record));
  }
}

LogoutReq::LogoutReq() : m_strUserApi(netreq::Global().m_strUserApi) {}

void LogoutReq::Act() {
  std::string reply;
  int res = Get("LogoutReq", m_strUserApi + "user/logout", MakeHeaders(true, false), reply);
  if (res != 0) {
    NET_LOG("LogoutReq::Act, failed result = %s", reply.c_str());
    netreq::PostToWindow(kStartWndClass, WM_LOGOUT);
    return;
  }
  NET_LOG("LogoutReq, result = %s", reply.c_str());
  auto record = std::make_unique<LogoutResult>();
  if (ParseLogoutReply(reply, *record)) netreq::PostToWindow(kStartWndClass, WM_LOGOUT, std::move(record));
}
