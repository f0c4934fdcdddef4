// Every request against the local back end: the exact request it sends, the record it makes
// of a normal reply, and which replies it posts (its posting rule), as one table.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalData.h"
#include "app/TextUtil.h"
#include "net/HttpRequst.h"
#include "platform/toolkit/WindowRegistry.h"
#include "tests/net/NetTestSupport.h"

namespace nettest {
namespace {

// What a request does when the reply gives it nothing usable. The two posting-rule tests choose
// their expectations by this value, so a new row in Cases() needs the one that matches its Act.
enum class Rule {
  kOnSuccess,      // posts only after a completed exchange with an object reply
  kAlways,         // posts its defaults whatever happened
  kFlagOnFailure,  // like kOnSuccess, and a failed transfer or an unreadable reply posts the record
                   // with transferFailed
  kLogout,         // needs "code"; a failed exchange posts WM_LOGOUT without a record
  // The row in Cases() asks for page 2, where a failure is posted with its failed flag set. The
  // silence of page 1 has a test of its own, FirstHistoryPageThatFailsPostsNothing.
  kHistory,        // page 1: only a code 0 reply with a list is posted
};

// One row of the table: how to make a request, what it must send, which window and message its
// result goes to, and how to read that result. The same row serves the exact-request test and both
// posting-rule tests.
struct RequestCase {
  const char* name;
  // A factory and not a ready object, since a row is run several times and each run needs a new
  // request. The session values are read at that moment, after SetUp has filled them.
  std::function<std::unique_ptr<IRequestBase>()> make;
  // Method and path are used twice: to script the back end's answer and to compare with what was
  // received.
  const char* method;
  const char* path;
  std::vector<std::string> headers;  // the caller's header lines in order
  const char* body;
  std::u16string_view receiver;
  unsigned message;
  Rule rule;
  std::string reply;                                    // a normal reply
  // Takes the record out of the message, as the code reader below does, so only one of the two can
  // be used on a given message.
  std::function<void(platform::Message&)> checkRecord;  // its record
  // Null in the history row: the tests branch on its rule before they would call this.
  std::function<int(platform::Message&)> code;          // the record's code (or flag)
  // What the reader above must give when the reply has no usable code. Mostly -1, but 0 for the
  // update and logout records, and 0 for the flags read instead of a code.
  int defaultCode;
};

// Names in the order they are sent. Headers that libcurl adds by itself are filtered out before
// the comparison.
const std::vector<std::string> kPlain = {"Content-Type", "Remote-Host", "User-Agent"};
// The order is compared too: the token's header stands between the content type and the tenant.
const std::vector<std::string> kAuth = {"Content-Type", "Authorization", "Remote-Host", "User-Agent"};
constexpr const char* kToken = "tok-abc";

// Wraps a typed check so that the table can hold it without the type. A record of another type
// comes back as null and fails here. The ASSERT leaves only this lambda, so the calling test goes
// on with its next row.
template <class T, class F>
std::function<void(platform::Message&)> Check(F f) {
  return [f](platform::Message& m) {
    auto r = m.Take<T>();
    ASSERT_NE(r, nullptr);
    f(*r);
  };
}
// The -999 stands for a message without a T. It equals none of the expected codes, so a wrong type
// fails the comparison instead of dereferencing null.
template <class T>
std::function<int(platform::Message&)> CodeOf() {
  return [](platform::Message& m) {
    auto r = m.Take<T>();
    return r ? static_cast<int>(r->code) : -999;
  };
}

// Whether the record is one of a failed exchange: transferFailed set, the code left at -1.
template <class T>
bool Failed(std::unique_ptr<T> r) {
  // Takes ownership, so the record is freed when this returns.
  return r->transferFailed && r->code == -1;
}
// Tries the three record types of the kFlagOnFailure rows in turn. This relies on Take giving null
// and leaving the record in place when the type differs. A new request under that rule needs its
// type added here, or it ends in the failure below.
bool FailedRecord(platform::Message& m) {
  if (auto r = m.Take<MeetingStartResult>()) return Failed(std::move(r));
  if (auto r = m.Take<MeetingIDFromSaasResult>()) return Failed(std::move(r));
  if (auto r = m.Take<ImGroupIDResult>()) return Failed(std::move(r));
  ADD_FAILURE() << "a record without transferFailed";
  return false;
}

// Built anew for each call. The calls to Session() and Backend() stand inside the lambdas, so
// building the table reads no session values; they are read when a row makes its request.
std::vector<RequestCase> Cases() {
  return {
      {"CompanyInfoReq", [] { return std::make_unique<CompanyInfoReq>(Session()); }, "POST",
       "/ov-user/config/get", kPlain, "", kStartWndClass, WM_COMPANY_INFO, Rule::kOnSuccess,
       Envelope(0, R"({"color":"#32c27c","logoUrl":"https://l/1.png","platomName":"P","serviceTel":"4","registerVisible":1})"),
       Check<CompanyInfoResult>([](CompanyInfoResult& r) {
         EXPECT_EQ(r.code, 0);
         EXPECT_EQ(r.platomName, "P");
         EXPECT_EQ(r.registerVisible, 1);
       }),
       CodeOf<CompanyInfoResult>(), -1},
      {"UpdateInfoReq", [] { return std::make_unique<UpdateInfoReq>(Session()); }, "POST",
       "/kpr/ov-client-api-ntk/version/getNewClientVersion", {"Content-Type", "User-Agent"},
       R"({"type":"windows","businessId":9})", kStartWndClass, WM_UPDATE_INFO, Rule::kOnSuccess,
       Envelope(0, R"({"url":"https://d/s.run","forcedupdate":1,"version":"1.0.6.0","description":"d"})"),
       Check<UpdateInfoResult>([](UpdateInfoResult& r) {
         EXPECT_TRUE(r.forcedupdate);
         EXPECT_EQ(r.url, "https://d/s.run");
         EXPECT_EQ(r.description, "d");
       }),
       CodeOf<UpdateInfoResult>(), 0},
      {"DomainExistReq",
       [] { return std::make_unique<DomainExistReq>(Backend().url("/kpr/ov-user-api-ntk/company/url/"), "demo.olvex.example"); },
       "GET", "/kpr/ov-user-api-ntk/company/url/demo.olvex.example",
       {"Content-Type", "Authtype", "Remote-Host", "User-Agent"}, "", kTenantsWndClass, WM_DOMAIN_EXIST, Rule::kAlways,
       Envelope(0, R"({"logoUrl":"https://l/d.png","platformName":"奥维"})"),
       Check<DomainExistResult>([](DomainExistResult& r) {
         // The reply has no member for existence or domain: exists follows from code 0, and the
         // domain is the one the request was made with.
         EXPECT_TRUE(r.exists);
         EXPECT_EQ(r.domain, "demo.olvex.example");
         EXPECT_EQ(r.platformName, u"奥维");
       }),
       [](platform::Message& m) { auto r = m.Take<DomainExistResult>(); return r ? int(r->exists) : -999; }, 0},
      {"SendVerificationCodeReq", [] { return std::make_unique<SendVerificationCodeReq>(Session(), "13800138000"); }, "POST",
       "/ov-thrid/sms/sendcode", kPlain, R"({"phone":"13800138000"})", kStartWndClass, WM_SEND_VERIFICATION_CODE,
       Rule::kOnSuccess, R"({"code":1001,"message":"wait"})",
       Check<SendVerificationCodeResult>([](SendVerificationCodeResult& r) {
         // The normal reply of this row has a code other than 0 on purpose: kOnSuccess means that
         // the exchange succeeded, not the operation, so a refusal from the back end is posted
         // too.
         EXPECT_EQ(r.code, 1001);
         EXPECT_EQ(r.message, "wait");
       }),
       CodeOf<SendVerificationCodeResult>(), -1},
      {"UserHasLoginReq",
       [] {
         auto r = std::make_unique<UserHasLoginReq>(Session(), "13800138000");
         // Set after construction and not part of the body. It only travels through the request
         // into the record, where the check below finds it.
         r->m_strCheckCode = "246810";
         return r;
       },
       "POST", "/ov-user/user/token/exist", kPlain, R"({"username":"13800138000"})", kStartWndClass,
       WM_USER_HAS_LOGIN, Rule::kAlways, R"({"code":1006,"data":true})",
       Check<UserHasLoginResult>([](UserHasLoginResult& r) {
         // True because 1006 is not 0; the data member of the reply is not what decides it.
         EXPECT_TRUE(r.hasToken);
         EXPECT_EQ(r.username, "13800138000");
         EXPECT_EQ(r.checkCode, "246810");
         EXPECT_EQ(r.password, "");
       }),
       [](platform::Message& m) { auto r = m.Take<UserHasLoginResult>(); return r ? int(r->hasToken) : -999; }, 0},
      {"LoginByVerificationCodeReq", [] { return std::make_unique<LoginByVerificationCodeReq>(Session(), "13800138000", "246810"); },
       "POST", "/ov-user/user/loginbycode", kPlain, R"({"phone":"13800138000","checkCode":"246810"})", kStartWndClass,
       WM_LOGIN_BY_VERIFICATION_CODE, Rule::kOnSuccess, Envelope(0, R"("tok-new")"),
       Check<LoginResult>([](LoginResult& r) {
         EXPECT_EQ(r.code, 0);
         EXPECT_EQ(r.token, "tok-new");
         EXPECT_EQ(r.phone, "13800138000");
         EXPECT_EQ(r.credential, "246810");
       }),
       CodeOf<LoginResult>(), -1},
      {"LoginByPWDReq", [] { return std::make_unique<LoginByPWDReq>(Session(), "13800138000", "Olvex#2024"); }, "POST",
       "/ov-user/user/login", kPlain, R"({"username":"13800138000","password":"cf99e642c2c5a30eae841df74a95c6be"})",
       kStartWndClass, WM_LOGIN_BY_PWD, Rule::kAlways, Envelope(0, R"("tok-new")"),
       Check<LoginResult>([](LoginResult& r) {
         // The body of this row carries the password as 32 hex digits, so the record is the only
         // place where the typed text comes back to the window.
         EXPECT_EQ(r.token, "tok-new");
         EXPECT_EQ(r.credential, "Olvex#2024");  // as typed, never the digest
       }),
       CodeOf<LoginResult>(), -1},
      {"UserSigReq", [] { return std::make_unique<UserSigReq>(Session()); }, "POST", "/ov-vms/sig/get/usersig", kAuth, "",
       kStartWndClass, WM_USER_SIG, Rule::kOnSuccess, Envelope(0, R"("sig-xyz")"),
       Check<UserSigResult>([](UserSigResult& r) { EXPECT_EQ(r.userSig, "sig-xyz"); }), CodeOf<UserSigResult>(), -1},
      {"SassUserInfoReq", [] { return std::make_unique<SassUserInfoReq>(Session()); }, "GET", "/ov-user/user/", kAuth, "",
       kStartWndClass, WM_SASS_USER_INFO, Rule::kOnSuccess,
       Envelope(0, R"({"userId":"u-1","nickname":"王老师","companyId":"c-1"})"),
       Check<SassUserInfoResult>([](SassUserInfoResult& r) {
         EXPECT_EQ(r.userId, "u-1");
         EXPECT_EQ(r.nickname, u"王老师");
       }),
       CodeOf<SassUserInfoResult>(), -1},
      {"LogoutReq", [] { return std::make_unique<LogoutReq>(Session()); }, "GET", "/ov-user/user/logout", kAuth, "",
       kStartWndClass, WM_LOGOUT, Rule::kLogout, R"({"code":211,"message":"expired"})",
       Check<LogoutResult>([](LogoutResult& r) {
         // With a code other than 0 the message is kept; on code 0 the record would leave it
         // empty.
         EXPECT_EQ(r.code, 211);
         EXPECT_EQ(r.message, "expired");
       }),
       CodeOf<LogoutResult>(), 0},
      {"MeetingListReq", [] { return std::make_unique<MeetingListReq>(Session(), 1, 0); }, "POST",
       "/kpr/ov-business-api/video/launch/list", kAuth, R"({"pageSize":"50","pageNum":"1","params":{"businessId":"9"}})",
       kMeetingListWndClass, WM_MEETING_LIST, Rule::kAlways,
       Envelope(0, R"({"total":2,"list":[{"busId":"b1","zoomMettingNumber":5},{"busId":"b2"}]})"),
       Check<MeetingListResult>([](MeetingListResult& r) {
         // A total of 2 fits on one page, so the page count stays 0. This request sends its paging
         // values as strings, while the history request further down sends numbers.
         ASSERT_EQ(r.items.size(), 2u);
         EXPECT_EQ(r.items[0]->zoomMettingNumber, 5u);
         EXPECT_EQ(r.pageNumber, 1);
         EXPECT_EQ(r.pageCount, 0);
       }),
       CodeOf<MeetingListResult>(), -1},
      {"MeetingStartReq", [] { return std::make_unique<MeetingStartReq>(Session(), 123, "e@x", "pw", "b1", 9); }, "GET",
       "/kpr/ov-business-api/video/canJoin/b1/9", kAuth, "", kMeetingListWndClass, WM_MEETING_START,
       Rule::kFlagOnFailure, Envelope(0, "true"),
       Check<MeetingStartResult>([](MeetingStartResult& r) {
         // Only the busId and the business id go to the back end, as the last two path segments.
         // The meeting number and the account details pass through the request unchanged.
         EXPECT_TRUE(r.canJoin);
         EXPECT_FALSE(r.transferFailed);
         EXPECT_EQ(r.meetingNumber, 123);
         EXPECT_EQ(r.zoomPwd, "pw");
         EXPECT_EQ(r.businessId, 9);
       }),
       CodeOf<MeetingStartResult>(), -1},
      {"MeetingIDFromSaasReq", [] { return std::make_unique<MeetingIDFromSaasReq>(Session(), 98765432105, u"访客"); }, "GET",
       "/kpr/ov-business-api/video/get/mettingnumb/98765432105", kAuth, "", kGuestJoinWndClass,
       WM_MEETING_ID_FROM_SAAS, Rule::kFlagOnFailure, Envelope(0, R"({"busId":"b5","businessId":9})"),
       Check<MeetingIDFromSaasResult>([](MeetingIDFromSaasResult& r) {
         // The reply supplies the two ids; the display name and the number come from the
         // constructor. The number is above 2^32, so it has to stay 64 bits wide in the path and
         // in the record.
         EXPECT_EQ(r.busId, "b5");
         EXPECT_EQ(r.businessId, 9);
         EXPECT_EQ(r.displayName, u"访客");
         EXPECT_EQ(r.meetingNumber, 98765432105);
       }),
       CodeOf<MeetingIDFromSaasResult>(), -1},
      {"ImGroupIDReq", [] { return std::make_unique<ImGroupIDReq>(Session(), 123, u"", "b1", 9, "e@x", "pw"); }, "POST",
       "/ov-vms/im/get/index", kAuth, R"({"busId":"b1","businessId":9})", kMeetingListWndClass, WM_IM_GROUP_ID,
       Rule::kFlagOnFailure, Envelope(0, R"("200000000000003003")"),
       Check<ImGroupIDResult>([](ImGroupIDResult& r) {
         // Made with an empty display name and with account details, this request reports to the
         // class list window. GuestGroupGoesToTheGuestWindowAlsoOnFailure makes it with a name and
         // without an account and gets another window and message.
         EXPECT_EQ(r.data, "200000000000003003");
         EXPECT_EQ(r.zoomEmail, "e@x");
         EXPECT_EQ(r.busId, "b1");
       }),
       CodeOf<ImGroupIDResult>(), -1},
      {"LogSaveReq", [] { return std::make_unique<LogSaveReq>(Session(), "https://files.olvex.example/uploads/1-unnamed.zip"); },
       "POST", "/ov-cms/clientlogs/save", kAuth,
       R"({"companyId":"c-1001","description":"tovana_logs","name":"tovana_logs","type":"PC",)"
       R"("url":"https://files.olvex.example/uploads/1-unnamed.zip","version":"1.0.0.0"})",
       kMeetingListWndClass, WM_LOG_SAVE, Rule::kOnSuccess, R"({"code":0})",
       Check<LogSaveResult>([](LogSaveResult& r) { EXPECT_EQ(r.code, 0); }), CodeOf<LogSaveResult>(), -1},
      {"ImHistoryMsgReq", [] { return std::make_unique<ImHistoryMsgReq>(Session(), "g1", 2, 3); }, "POST",
       "/ov-vms/im/message/getImMessageHistory", {"Content-Type", "Authorization", "Authtype", "Remote-Host", "User-Agent"},
       R"({"pageNum":2,"pageSize":50,"params":{"groupId":"g1","orderBy":"desc"}})", kLiveMsgWndClass,
       WM_IM_HISTORY_MSG, Rule::kHistory, Envelope(0, R"({"total":120,"list":[{"id":1,"nickName":"n"}]})"),
       Check<ImHistoryMsgResult>([](ImHistoryMsgResult& r) {
         // The request was made for page 2 of 3, and a single item is fewer than the 50 of a full
         // page, so the count falls from 3 to 2.
         ASSERT_EQ(r.items.size(), 1u);
         EXPECT_EQ(r.items[0]->nickName, "n");
         EXPECT_EQ(r.groupId, "g1");
         EXPECT_EQ(r.pageCount, 2);  // a short page ends the paging
         EXPECT_FALSE(r.failed);
       }),
       nullptr, 0},
  };
}

class RequestsTest : public ::testing::Test {
 protected:
  // The back end and CGlobalData are shared by the whole test process, so scripts, recorded
  // requests and session values left by an earlier test are replaced before each one. Some tests
  // below change the token or the domain and rely on this to undo it.
  void SetUp() override {
    Backend().Reset();
    Backend().ClearRequests();
    SetUpSession(kToken);
  }

  // Runs the request against `reply` (answering every attempt) and returns what it posted.
  std::vector<platform::Message> Run(const RequestCase& c, ScriptedReply reply) {
    // A previous run's script answers without limit, so it has to go before the next reply is set.
    Backend().Reset();
    // Needed for the class list, which sends its request up to three times while the code is not
    // 0.
    reply.times = -1;
    Backend().Script(c.method, c.path, reply);
    // The window has to exist before Act: a record posted to a class name without a window is
    // freed at once and would never show up here.
    Receiver receiver(c.receiver);
    // Runs in the test's own thread, without a worker queue, so the exchange is over when this
    // line ends.
    c.make()->Act();
    // Act only posts; the messages reach the receiver here.
    platform::DispatchPostedMessages();
    // The move is written out because a member of a local object is not moved by a plain return,
    // and the receiver is gone after this line.
    return std::move(receiver.messages);
  }
};

TEST_F(RequestsTest, ExactRequestAndRecordOfANormalReply) {
  for (const RequestCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Run does not clear the recorded requests, so without this the second row would count the
    // first row's request as well.
    Backend().ClearRequests();
    auto posted = Run(c, ScriptedReply::Json(200, c.reply));
    auto requests = Backend().Requests();
    // One request for each row, the class list included: its reply has code 0, which ends its
    // attempts at the first.
    ASSERT_EQ(requests.size(), 1u);
    const ReceivedRequest& r = requests[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    std::vector<std::string> own;
    for (const std::string& n : r.HeaderNames()) {
      // These three come from libcurl and not from the request's own header list.
      if (n != "Host" && n != "Accept" && n != "Content-Length") own.push_back(n);
    }
    EXPECT_EQ(own, c.headers);
    EXPECT_EQ(r.Header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(r.Header("User-Agent"), "OlvexPCClient");
    // The values of the optional headers are checked only where present. A header that is absent
    // or out of place has already failed the comparison of names above.
    if (r.Header("Remote-Host")) {
      EXPECT_EQ(r.Header("Remote-Host"), SampleData::kTenant);
    }
    if (r.Header("Authorization")) {
      EXPECT_EQ(r.Header("Authorization"), kToken);
    }
    if (r.Header("Authtype")) {
      EXPECT_EQ(r.Header("Authtype"), "webc");
    }
    EXPECT_EQ(r.body, c.body);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, c.message);
    // Last, because it takes the record out of the message.
    c.checkRecord(posted[0]);
  }
}

// Both replies are readable objects, so the exchange counts as completed and the record is posted
// with its default code. Logout and the history are the exceptions handled below.
TEST_F(RequestsTest, PostingRuleForRepliesWithoutAUsableCode) {
  for (const RequestCase& c : Cases()) {
    for (const char* reply : {R"({"message":"m"})", R"({"code":"0","message":"m"})"}) {
      SCOPED_TRACE(std::string(c.name) + " " + reply);
      auto posted = Run(c, ScriptedReply::Json(200, reply));
      bool noCode = std::string(reply).find("code") == std::string::npos;
      // Logout tells the two replies apart: without a code member it posts nothing, while a code
      // of the wrong type is accepted and gives its default of 0.
      if (c.rule == Rule::kLogout && noCode) {
        EXPECT_TRUE(posted.empty());
        continue;
      }
      if (c.rule == Rule::kHistory) {  // a later page without code 0 is reported as failed
        ASSERT_EQ(posted.size(), 1u);
        auto r = posted[0].Take<ImHistoryMsgResult>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->failed);
        continue;
      }
      ASSERT_EQ(posted.size(), 1u);
      // For example 0 for UpdateInfoReq and -1 for LogSaveReq. The class list gets here after
      // three attempts, since neither reply has a code of 0.
      EXPECT_EQ(c.code(posted[0]), c.defaultCode);
    }
  }
}

TEST_F(RequestsTest, PostingRuleForUnreadableRepliesAndFailedTransfers) {
  const ScriptedReply broken = BrokenTransfer();
  // The flag separates a broken connection from a completed exchange with an unreadable body. A
  // 502 with an HTML page belongs to the second kind. Only the logout rule treats the two
  // differently.
  struct Variant {
    const char* name;
    ScriptedReply reply;
    bool failed;
  } variants[] = {{"array", ScriptedReply::Json(200, R"([{"code":0}])"), false},
                  {"not json", ScriptedReply::Json(502, "<html>bad gateway</html>"), false},
                  {"empty", ScriptedReply::Json(200, ""), false},
                  {"broken transfer", broken, true}};
  for (const RequestCase& c : Cases()) {
    for (const Variant& v : variants) {
      SCOPED_TRACE(std::string(c.name) + " " + v.name);
      // Run takes the reply by value, so its change of times does not reach the variant, which the
      // next row uses again.
      auto posted = Run(c, v.reply);
      if (c.rule == Rule::kAlways) {
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(c.code(posted[0]), c.defaultCode);
      } else if (v.failed && c.rule == Rule::kLogout) {
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, WM_LOGOUT);
        // The message arrives without a record, so the window's handler has to expect null here,
        // unlike for an answered logout.
        EXPECT_FALSE(posted[0].record);
        EXPECT_EQ(posted[0].wParam, 0u);
      } else if (c.rule == Rule::kFlagOnFailure) {
        // An answer that is no answer of the back end is a failed exchange for the window too.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_TRUE(FailedRecord(posted[0]));
      } else if (c.rule == Rule::kHistory) {
        // A later page that cannot be read is reported so the pane can show its error.
        ASSERT_EQ(posted.size(), 1u);
        auto r = posted[0].Take<ImHistoryMsgResult>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->failed);
        EXPECT_TRUE(r->items.empty());
      } else {
        // Reached by the kOnSuccess rows for all four variants and by logout for the three
        // unreadable bodies. Their windows hear nothing at all.
        EXPECT_TRUE(posted.empty());
      }
    }
  }
}

// Act posts while the window is still open and the window closes before delivery, so the message
// is already queued. Closing it before Act would test the other path, where no window is found and
// nothing is queued.
TEST_F(RequestsTest, ResultForAClosedWindowIsDropped) {
  const RequestCase c = Cases()[0];
  Backend().Script(c.method, c.path, ScriptedReply::Json(200, c.reply));
  Receiver receiver(c.receiver);
  c.make()->Act();
  receiver.Close();
  // The result counts the messages delivered, so the dropped one is not in it.
  EXPECT_EQ(platform::DispatchPostedMessages(), 0);
  EXPECT_TRUE(receiver.messages.empty());
}

TEST_F(RequestsTest, PasswordLoginFailurePostsTheInputsAndNoToken) {
  const ScriptedReply broken = BrokenTransfer();
  Backend().Script("POST", "/ov-user/user/login", broken);
  Receiver receiver(kStartWndClass);
  LoginByPWDReq(Session(), "14512345678", "课堂2024").Act();
  platform::DispatchPostedMessages();
  auto r = receiver.Single<LoginResult>(WM_LOGIN_BY_PWD);
  ASSERT_NE(r, nullptr);
  // Two fields tell the window what happened: -1 alone could also come from a reply without an
  // integer code, while transferFailed says that the exchange itself failed.
  EXPECT_EQ(r->code, -1);
  EXPECT_TRUE(r->transferFailed);
  EXPECT_EQ(r->token, "");
  EXPECT_EQ(r->phone, "14512345678");
  EXPECT_EQ(r->credential, "课堂2024");
  // The request did arrive, since BrokenTransfer fails only during the reply, so its body can
  // still be checked. It holds the digest and not the typed password.
  EXPECT_EQ(LastRequest().body, R"({"username":"14512345678","password":"d0273a0e5f6673506500c945bdced217"})");
}

// The digest engine refuses MD5 (as with a FIPS-only provider set): the login is not sent
// with an empty password; the window hears of it as of a failed transfer.
TEST_F(RequestsTest, PasswordLoginIsNotSentWhenMd5IsRefused) {
  Receiver receiver(kStartWndClass);
  // Over plain HTTP, which needs no digest, so that a login sent anyway would arrive.
  RequestContext context = Session();
  // Changes this copy only; CGlobalData keeps its address, so nothing has to be restored.
  context.userApi = "http://localhost:" + std::to_string(Backend().httpPort()) + "/ov-user/";
  {
    // The property applies to OpenSSL's default library context and so to the whole process. The
    // destructor clears it at the end of the block, right after Act, so that later tests can use
    // digests and TLS as before, also when a check in between fails.
    struct FipsOnly {
      FipsOnly() { EXPECT_EQ(EVP_set_default_properties(nullptr, "fips=yes"), 1); }
      ~FipsOnly() { EVP_set_default_properties(nullptr, ""); }
    } fipsOnly;
    LoginByPWDReq(context, SampleData::kPhone, SampleData::kPassword).Act();
  }
  platform::DispatchPostedMessages();
  // The point of the test: no login went out, neither with an empty password nor with the typed
  // one.
  EXPECT_TRUE(Backend().Requests().empty());
  auto r = receiver.Single<LoginResult>(WM_LOGIN_BY_PWD);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->code, -1);
  // Set although no transfer was begun, so the window needs no separate case for a login that was
  // not sent.
  EXPECT_TRUE(r->transferFailed);
  EXPECT_EQ(r->token, "");
  EXPECT_EQ(r->phone, SampleData::kPhone);
  // The log is where the real cause can be found, since the record looks like that of a broken
  // connection.
  EXPECT_NE(ReadLog().find("LoginByPWDReq::Act, not sent: the password digest (MD5) cannot be made"),
            std::string::npos);
}

// An attempt is followed by another only if its reply is readable and its code is not 0, up to
// three in all. What is posted is the outcome of the last attempt: after codes of 500 with
// messages a, b and c, the record has 500 and c. A code of "0" as a string is not 0 and also uses
// up all three.
TEST_F(RequestsTest, MeetingListAttemptsUpToThreeTimesUntilCodeZero) {
  struct Case {
    std::vector<std::string> replies;  // per attempt; "broken" = transfer failure
    size_t requests;
    bool posted;
    int code;
    std::string message;
  } cases[] = {
      {{R"({"code":500,"message":"a"})", R"({"code":0,"message":"b","data":{"list":[]}})"}, 2, true, 0, "b"},
      {{R"({"code":500,"message":"a"})", R"({"code":500,"message":"b"})", R"({"code":500,"message":"c"})"}, 3, true,
       500, "c"},
      {{R"({"code":"0","message":"a"})", R"({"code":"0","message":"b"})", R"({"code":"0","message":"c"})"}, 3, true, -1,
       "c"},
      // A reply that cannot be read or a failed transfer ends the attempts with a failure the
      // list shows as its error page.
      {{"not json"}, 1, true, -1, ""},
      {{R"({"code":500})", "broken"}, 2, true, -1, ""},
  };
  for (const Case& c : cases) {
    // The first reply serves as the label of the case in a failure message.
    SCOPED_TRACE(c.replies.front());
    Backend().Reset();
    Backend().ClearRequests();
    for (const std::string& reply : c.replies) {
      // Each reply is scripted for the same path, so the attempts get them one after the other in
      // this order.
      ScriptedReply s = reply == "broken" ? BrokenTransfer() : ScriptedReply::Json(200, reply);
      Backend().Script("POST", "/kpr/ov-business-api/video/launch/list", s);
    }
    Receiver receiver(kMeetingListWndClass);
    MeetingListReq(Session(), 1, 0).Act();
    platform::DispatchPostedMessages();
    // Checks that the attempts stopped where they should: 2 when the second reply has code 0 or
    // its transfer breaks, 1 when the first reply cannot be read.
    EXPECT_EQ(Backend().Requests().size(), c.requests);
    if (!c.posted) {
      EXPECT_TRUE(receiver.messages.empty());
      continue;
    }
    auto r = receiver.Single<MeetingListResult>(WM_MEETING_LIST);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, c.code);
    // In the last case the first attempt had code 500 and the second broke: the record shows -1
    // and no message, so nothing is carried over from an earlier attempt.
    EXPECT_EQ(r->message, c.message);
  }
}

// Both the first page and a later one report a broken transfer and an HTML error page in the same
// way, unlike the history, whose first page stays silent.
TEST_F(RequestsTest, FailedClassPageIsReportedWithItsLoadTag) {
  for (int page : {1, 2}) {
    for (const ScriptedReply& reply : {BrokenTransfer(), ScriptedReply::Json(500, "<html>oops</html>")}) {
      SCOPED_TRACE(page);
      Backend().Reset();
      Backend().Script("POST", "/kpr/ov-business-api/video/launch/list", reply);
      Receiver receiver(kMeetingListWndClass);
      // The third argument is the page count known so far, which is 0 before page 1 has been read;
      // the 7 is the load tag.
      MeetingListReq(Session(), page, page == 1 ? 0 : 3, 7).Act();
      platform::DispatchPostedMessages();
      auto r = receiver.Single<MeetingListResult>(WM_MEETING_LIST);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->code, -1);
      // The page number has to come back as well, because there is no reply from which the window
      // could learn which page failed.
      EXPECT_EQ(r->pageNumber, page);
      EXPECT_EQ(r->load, 7u) << "the load tag comes back, so a replaced load's page can be told apart";
      EXPECT_TRUE(r->items.empty());
    }
  }
}

// Three ways for page 1 to fail, each answering one of the three requests below: a code other than
// 0, a broken transfer, and code 0 without a list.
TEST_F(RequestsTest, FirstHistoryPageThatFailsPostsNothing) {
  const ScriptedReply broken = BrokenTransfer();
  Backend().Script("POST", "/ov-vms/im/message/getImMessageHistory", ScriptedReply::Json(200, R"({"code":1})"));
  Backend().Script("POST", "/ov-vms/im/message/getImMessageHistory", broken);
  Backend().Script("POST", "/ov-vms/im/message/getImMessageHistory",
                   ScriptedReply::Json(200, Envelope(0, R"({"total":3})")));
  Receiver pane(kLiveMsgWndClass);
  for (int i = 0; i < 3; ++i) ImHistoryMsgReq(Session(), "g1", 1, 0).Act();
  platform::DispatchPostedMessages();
  // Exactly one request each, so the history is not tried again as the class list is.
  EXPECT_EQ(Backend().Requests().size(), 3u);
  EXPECT_TRUE(pane.messages.empty());
}

TEST_F(RequestsTest, GuestGroupGoesToTheGuestWindowAlsoOnFailure) {
  const ScriptedReply broken = BrokenTransfer();
  // The first request gets this answer and the second the broken one, so one test covers a success
  // and a failure.
  Backend().Script("POST", "/ov-vms/im/get/index", ScriptedReply::Json(200, Envelope(0, R"("g-9")")));
  Backend().Script("POST", "/ov-vms/im/get/index", broken);
  Receiver guest(kGuestJoinWndClass);
  // Registered only to show that nothing goes to the list window, not even the failure.
  Receiver list(kMeetingListWndClass);
  ImGroupIDReq(Session(), 5, u"访客", "b1", 9, "", "").Act();
  ImGroupIDReq(Session(), 5, u"访客", "b1", 9, "", "").Act();
  platform::DispatchPostedMessages();
  EXPECT_TRUE(list.messages.empty());
  ASSERT_EQ(guest.messages.size(), 2u);
  EXPECT_EQ(guest.messages[0].id, WM_GUEST_IM_GROUP_ID);
  auto ok = guest.messages[0].Take<ImGroupIDResult>();
  auto failed = guest.messages[1].Take<ImGroupIDResult>();
  // Both must have the right record type before they are dereferenced below.
  ASSERT_TRUE(ok && failed);
  EXPECT_EQ(ok->data, "g-9");
  EXPECT_EQ(ok->displayName, u"访客");
  EXPECT_TRUE(failed->transferFailed);
  EXPECT_EQ(failed->code, -1);
}

TEST_F(RequestsTest, BusIdIsEncodedAsOnePathSegment) {
  // The pattern answers any path below canJoin, so the request is served however the busId is
  // encoded and the exact path can be compared afterwards.
  Backend().Script("GET", "/kpr/ov-business-api/video/canJoin/*", ScriptedReply::Json(200, Envelope(0, "true")));
  Receiver receiver(kMeetingListWndClass);
  // The busId holds slashes and a question mark. Encoded, they stay within one segment and can
  // neither climb out of canJoin nor begin a query. The business id -1 is written as unsigned 32
  // bits, 4294967295.
  MeetingStartReq(Session(), 1, "", "", "../../ov-user/user/logout?x=1", -1).Act();
  EXPECT_EQ(LastRequest().path,
            "/kpr/ov-business-api/video/canJoin/..%2F..%2Fov-user%2Fuser%2Flogout%3Fx%3D1/4294967295");
}

// The domain is checked before anything is sent, in both places it is used: the path of
// DomainExistReq and the Remote-Host header of the other two requests.
TEST_F(RequestsTest, DomainThatIsNoHostNameIsNotSent) {
  Receiver tenants(kTenantsWndClass);
  Receiver start(kStartWndClass);
  DomainExistReq(Backend().url("/kpr/ov-user-api-ntk/company/url/"), "demo.olvex.example/../../x").Act();
  // Set before Session() is called below, since each request copies the domain when it is made. A
  // line break in it would otherwise begin a header line of its own.
  Singleton<CGlobalData>::GetInstance()->m_strDomain = u"demo.olvex.example\r\nX-Evil: 1";
  UserHasLoginReq(Session(), "13800138000").Act();
  SassUserInfoReq(Session()).Act();
  platform::DispatchPostedMessages();
  EXPECT_TRUE(Backend().Requests().empty());
  auto d = tenants.Single<DomainExistResult>(WM_DOMAIN_EXIST);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->exists);
  // Separates a domain that could not be asked about from one the back end does not know; exists
  // is false in both cases.
  EXPECT_TRUE(d->transferFailed);
  ASSERT_EQ(start.messages.size(), 1u);  // the always-posting one; the user info posts nothing
  auto h = start.messages[0].Take<UserHasLoginResult>();
  ASSERT_NE(h, nullptr);
  EXPECT_FALSE(h->hasToken);
  EXPECT_TRUE(h->transferFailed);
  EXPECT_NE(ReadLog().find("UserHasLoginReq::Act, not sent: the tenant domain is no host name"), std::string::npos);
}

// A request may wait in a queue and run in a worker thread while the session changes, so it has to
// work with the values from the moment it was made.
TEST_F(RequestsTest, ValuesAreCopiedWhenTheRequestIsMade) {
  Backend().Script("GET", "/ov-user/user/", ScriptedReply::Json(200, Envelope(0, "{}")));
  auto request = std::make_unique<SassUserInfoReq>(Session());
  CGlobalData& g = *Singleton<CGlobalData>::GetInstance();
  g.m_strToken = "tok-later";
  g.m_strDomain = u"other.olvex.example";
  // Leads away from the back end: if Act read the address only now, the request would not arrive
  // there.
  g.m_strUserApi = "https://127.0.0.1:1/";
  request->Act();
  ReceivedRequest r = LastRequest();
  EXPECT_EQ(r.Header("Authorization"), kToken);
  EXPECT_EQ(r.Header("Remote-Host"), SampleData::kTenant);
}

// The whole login road against the sample data, then the log is searched for every secret
// that went by.
TEST_F(RequestsTest, SampleLoginRoadLeavesNoSecretInTheLog) {
  Receiver start(kStartWndClass);
  Receiver list(kMeetingListWndClass);
  // Removes the token that SetUp put in, so the token used further down can only be the one this
  // login returns.
  Singleton<CGlobalData>::GetInstance()->m_strToken.clear();
  // No reply is scripted for this path, so the back end answers from its sample data.
  LoginByPWDReq(Session(), SampleData::kPhone, SampleData::kPassword).Act();
  platform::DispatchPostedMessages();
  auto login = start.Single<LoginResult>(WM_LOGIN_BY_PWD);
  ASSERT_NE(login, nullptr);
  // Fatal, because the following requests need the token from this reply.
  ASSERT_EQ(login->code, 0);
  ASSERT_FALSE(login->token.empty());
  // Single wants exactly one message and the count below expects two, so the login's message has
  // to go.
  start.messages.clear();

  // What the start window does after a login; each Session() call from here on copies this token.
  Singleton<CGlobalData>::GetInstance()->m_strToken = login->token;
  UserSigReq(Session()).Act();
  SassUserInfoReq(Session()).Act();
  MeetingListReq(Session(), 1, 0).Act();
  platform::DispatchPostedMessages();
  // Two of the three requests report to the start window, in the order they were made. The third
  // goes to the list window.
  ASSERT_EQ(start.messages.size(), 2u);
  auto sig = start.messages[0].Take<UserSigResult>();
  auto user = start.messages[1].Take<SassUserInfoResult>();
  ASSERT_TRUE(sig && user);
  EXPECT_EQ(sig->code, 0);
  EXPECT_FALSE(sig->userSig.empty());
  EXPECT_EQ(user->userId, SampleData::kUserId);
  EXPECT_EQ(user->nickname, Utf8ToWide(SampleData::kNickname));
  auto classes = list.Single<MeetingListResult>(WM_MEETING_LIST);
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->items.size(), static_cast<size_t>(SampleData::kClassCount));

  // A second code login, and a cut-off class list whose accounts must stay masked too.
  Backend().Script("POST", "/ov-user/user/loginbycode",
                   ScriptedReply::Json(200, R"({"code":0,"message":"ok","data":"tok-code-secret"})"));
  // Cut off in the middle of a string, so this body cannot be parsed. Masking that worked only on
  // parsed JSON would let these two values through to the log.
  ScriptedReply cut = ScriptedReply::Json(200, R"({"code":0,"data":{"list":[{"zoomEmail":"mail-secret","zoomPwd":"pwd-secret)");
  Backend().Script("POST", "/kpr/ov-business-api/video/launch/list", cut);
  LoginByVerificationCodeReq(Session(), SampleData::kPhone, SampleData::kSmsCode).Act();
  MeetingListReq(Session(), 1, 0).Act();
  platform::DispatchPostedMessages();

  std::string log = ReadLog();
  // Shows that the replies were logged at all. Without these two lines the search below would also
  // pass on an empty log.
  EXPECT_NE(log.find("LoginByPWDReq::Act, result = "), std::string::npos);
  EXPECT_NE(log.find("MeetingListReq::Act, result = "), std::string::npos);
  // The password is looked for both as typed and as its digest, since the digest is what the login
  // sends.
  std::vector<std::string> secrets = {login->token, sig->userSig, SampleData::kPassword, SampleData::kPasswordMd5,
                                      "tok-code-secret", "mail-secret", "pwd-secret"};
  for (const auto& item : classes->items) {
    // The accounts of the sample classes come from a complete reply, while mail-secret and
    // pwd-secret come from the cut one, so both ways of logging a class list are covered.
    secrets.push_back(item->zoomEmail);
    secrets.push_back(item->zoomPwd);
  }
  for (const std::string& secret : secrets) {
    // An empty text is found at position 0 of any log, so the next check would fail too; this one
    // names the reason.
    EXPECT_FALSE(secret.empty());
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace nettest
