// Login chain and logout. The replies of both logins and of the IM signature carry secrets in
// "data": they are logged with that value masked.
#include "net/Exchange.h"
#include "net/HttpRequst.h"
#include "net/Md5.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

using netreq::PostRule;

namespace {

// Pairs a message with the start window, the one receiver of all results in this login chain; only
// the message differs between requests.
constexpr netreq::Destination kStart(unsigned message) { return {kStartWndClass, message}; }

// Serves the requests that send a single string: the name "phone" with the value "123" gives
// {"phone":"123"}.
std::string OneMemberBody(std::string_view name, std::string_view value) {
  netreq::JsonBody body;
  body.StartObject();
  body.Key(name);
  body.String(value);
  body.EndObject();
  return body.Text();
}

// Empty when the digest engine refuses MD5.
std::string PasswordDigest(const std::string& password) {
  // The order matters: the text goes in with Update, Final closes the digest, and only then is the
  // hex text read.
  CMd5 md5;
  md5.Update(password);
  md5.Final();
  return md5.HexDigest();
}

// A POST to the start window's requests, logged as "<name>::Act, [failed ]result = ".
netreq::Exchange LoginExchange(const char* name, std::string url, HttpHeaderMap headers, std::string body) {
  // The method is left at the Exchange's default, so a GET request has to set it on the returned
  // object before running it. Secrets are not set here either; each caller whose reply needs
  // masking adds them.
  netreq::Exchange ex;
  ex.name = name;
  ex.url = std::move(url);
  ex.headers = std::move(headers);
  ex.body = std::move(body);
  ex.resultLine = std::string(name) + "::Act, result = ";
  ex.failedLine = std::string(name) + "::Act, failed result = ";
  return ex;
}

}  // namespace

SendVerificationCodeReq::SendVerificationCodeReq(RequestContext context, std::string phone)
    : CRestRequest(std::move(context)), m_strPhone(std::move(phone)) {}

// Runs before the user has a token, so both login headers are left out and the phone number in the
// body is the only input.
void SendVerificationCodeReq::Act() {
  netreq::Exchange ex = LoginExchange("SendVerificationCodeReq", m_context.thirdApi + "sms/sendcode",
                                      MakeHeaders(false, false), OneMemberBody("phone", m_strPhone));
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<SendVerificationCodeResult>(),
                                           ParseSendVerificationCodeReply, kStart(WM_SEND_VERIFICATION_CODE));
}

UserHasLoginReq::UserHasLoginReq(RequestContext context, std::string username)
    : CRestRequest(std::move(context)), m_strUsername(std::move(username)) {}

// Only the user name is sent. The check code and the password are copied into the record, which
// hands them to the start window together with the answer, so the next login step can take them
// from there.
void UserHasLoginReq::Act() {
  auto record = std::make_unique<UserHasLoginResult>();
  record->username = m_strUsername;
  record->checkCode = m_strCheckCode;
  record->password = m_strPassword;
  netreq::Exchange ex = LoginExchange("UserHasLoginReq", m_context.userApi + "user/token/exist",
                                      MakeHeaders(false, false), OneMemberBody("username", m_strUsername));
  ex.resultLineAfterFailure = true;
  netreq::RunAndPost<PostRule::kAlways>(ex, std::move(record), ParseUserHasLoginReply, kStart(WM_USER_HAS_LOGIN));
}

LoginByVerificationCodeReq::LoginByVerificationCodeReq(RequestContext context, std::string phone,
                                                       std::string checkCode)
    : CRestRequest(std::move(context)), m_strPhone(std::move(phone)), m_strCheckCode(std::move(checkCode)) {}

// Sends the phone and the code as typed. The same two values go into the LoginResult, so the
// window knows which credentials the reply belongs to.
void LoginByVerificationCodeReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("phone");
  body.String(m_strPhone);
  body.Key("checkCode");
  body.String(m_strCheckCode);
  body.EndObject();
  netreq::Exchange ex = LoginExchange("LoginByVerificationCodeReq", m_context.userApi + "user/loginbycode",
                                      MakeHeaders(false, false), body.Text());
  // Has to be set before the exchange runs, since the logging of the reply belongs to that run.
  ex.secrets = {"data"};
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<LoginResult>(m_strPhone, m_strCheckCode),
                                           ParseLoginReply, kStart(WM_LOGIN_BY_VERIFICATION_CODE));
}

LoginByPWDReq::LoginByPWDReq(RequestContext context, std::string username, std::string password)
    : CRestRequest(std::move(context)), m_strUsername(std::move(username)), m_strPassword(std::move(password)) {}

void LoginByPWDReq::Act() {
  // Made before the digest, because both the early exit and the normal path hand it over. It keeps
  // the password as typed, while the request body gets only the digest.
  auto record = std::make_unique<LoginResult>(m_strUsername, m_strPassword);
  const std::string digest = PasswordDigest(m_strPassword);
  if (digest.empty()) {
    // Never send a login without its password: fail here as a transfer that did not happen.
    NET_LOG("LoginByPWDReq::Act, not sent: the password digest (MD5) cannot be made");
    // Uses the same record type, parser and message as a login that was sent, with an empty reply
    // and the code kRequestNotSent. The window therefore needs no separate path for this case, and
    // the return below keeps the request from going out.
    netreq::Deliver<PostRule::kAlways>({kRequestNotSent, {}}, std::move(record), ParseLoginReply,
                                       kStart(WM_LOGIN_BY_PWD));
    return;
  }
  netreq::JsonBody body;
  body.StartObject();
  body.Key("username");
  body.String(m_strUsername);
  body.Key("password");
  body.String(digest);
  body.EndObject();
  netreq::Exchange ex =
      LoginExchange("LoginByPWDReq", m_context.userApi + "user/login", MakeHeaders(false, false), body.Text());
  ex.secrets = {"data"};
  ex.resultLineAfterFailure = true;
  netreq::RunAndPost<PostRule::kAlways>(ex, std::move(record), ParseLoginReply, kStart(WM_LOGIN_BY_PWD));
}

UserSigReq::UserSigReq(RequestContext context) : CRestRequest(std::move(context)) {}

// There is nothing to put in the body: the token in the Authorization header is the only thing
// that tells the server whose signature is wanted.
void UserSigReq::Act() {
  netreq::Exchange ex = LoginExchange("UserSigReq", m_context.vmsApi + "sig/get/usersig", MakeHeaders(true, false), "");
  ex.secrets = {"data"};
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<UserSigResult>(), ParseUserSigReply,
                                           kStart(WM_USER_SIG));
}

SassUserInfoReq::SassUserInfoReq(RequestContext context) : CRestRequest(std::move(context)) {}

void SassUserInfoReq::Act() {
  // The path ends at "user/" with no id after it; the token tells the server which user is meant.
  netreq::Exchange ex = LoginExchange("SassUserInfoReq", m_context.userApi + "user/", MakeHeaders(true, false), "");
  // Replaces the default method, and the line below replaces the result text LoginExchange built,
  // which would have contained "::Act". The failure text stays as built.
  ex.method = netreq::Method::kGet;
  ex.resultLine = "SassUserInfoReq, result = ";
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<SassUserInfoResult>(), ParseSassUserInfoReply,
                                           kStart(WM_SASS_USER_INFO));
}

LogoutReq::LogoutReq(RequestContext context) : CRestRequest(std::move(context)) {}

// Runs the exchange and delivers the result in two steps, unlike the other requests here, because
// a failed transfer needs its own answer.
void LogoutReq::Act() {
  netreq::Exchange ex = LoginExchange("LogoutReq", m_context.userApi + "user/logout", MakeHeaders(true, false), "");
  ex.method = netreq::Method::kGet;
  ex.resultLine = "LogoutReq, result = ";
  netreq::ExchangeOutcome out = netreq::Run(ex);
  if (!out.completed()) {
    // With the server out of reach the window still gets WM_LOGOUT, but without a record, so its
    // handler has to accept the message with no result attached.
    netreq::PostToWindow(kStartWndClass, WM_LOGOUT);
    return;
  }
  netreq::Deliver<PostRule::kOnSuccess>(out, std::make_unique<LogoutResult>(), ParseLogoutReply, kStart(WM_LOGOUT));
}
