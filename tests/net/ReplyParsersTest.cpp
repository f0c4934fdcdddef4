// Reply bodies turned into records: type tests on every member, paging arithmetic, limits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "net/ReplyParsers.h"

namespace {

// Local time zone UTC+8 for the time texts.
class ChinaTime : public ::testing::Test {
 protected:
  // Whether TZ was set is kept apart from its value, because an unset variable and an empty one
  // mean different zones and TearDown has to put back the right one of the two.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The text is copied before setenv runs: the pointer from getenv may no longer be valid once
    // the variable is changed.
    m_saved = tz != nullptr ? tz : "";
    m_had = tz != nullptr;
    setenv("TZ", "Asia/Shanghai", 1);
    // Makes the C library read TZ again; without it, conversions may go on using the zone read
    // earlier.
    tzset();
  }
  void TearDown() override {
    if (m_had) {
      setenv("TZ", m_saved.c_str(), 1);
    } else {
      // Removed, not set to an empty text: with an empty TZ the C library would use UTC instead of
      // the system's zone, and later tests in this process would run under it.
      unsetenv("TZ");
    }
    tzset();
  }
  std::string m_saved;
  bool m_had = false;
};

// Two results are told apart. The return value says whether the body is one complete JSON object,
// and hasCode whether that object has an integer code. An object without such a code still parses
// and keeps code at -1. 4294967296 is 2^32, which does not fit an int, so it counts as no code.
TEST(ReplyEnvelope, AcceptsOnlyObjectsAndTakesOnlyAnIntegerCode) {
  struct Case {
    // A std::string and not a char pointer, because the last case holds a NUL: the 10 characters
    // of a valid object, the NUL and 4 more make the given length of 15. Cut at the NUL, it would
    // parse.
    std::string reply;
    bool parsed;
    int code;
    bool hasCode;
  } cases[] = {
      {R"({"code":0})", true, 0, true},
      {R"({"code":211,"message":"x"})", true, 211, true},
      {R"({"code":"0"})", true, -1, false},
      {R"({"code":1.5})", true, -1, false},
      {R"({"code":4294967296})", true, -1, false},
      {R"({"message":"m"})", true, -1, false},
      {R"([{"code":0}])", false, -1, false},
      {R"("text")", false, -1, false},
      {"<html>502</html>", false, -1, false},
      {"", false, -1, false},
      {R"({"code":0} trailing)", false, -1, false},
      {R"({"code":0,"mess)", false, -1, false},
      {std::string("{\"code\":0}\0junk", 15), false, -1, false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so the refused replies also show that the envelope keeps its defaults,
    // -1 and false.
    ReplyEnvelope e;
    EXPECT_EQ(ParseReplyEnvelope(c.reply, e), c.parsed) << c.reply;
    EXPECT_EQ(e.code, c.code) << c.reply;
    EXPECT_EQ(e.hasCode, c.hasCode) << c.reply;
  }
}

TEST(ReplyEnvelope, RefusesDeepNestingAndOversizedReplies) {
  // The two refusals have separate causes: this text is about 200 KB but nested 100000 arrays
  // deep, while the one below is flat and a little over 5 MiB. Both are well-formed JSON, so only
  // a limit can refuse them.
  std::string deep = R"({"code":0,"data":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  ReplyEnvelope e;
  EXPECT_FALSE(ParseReplyEnvelope(deep, e));
  // The real nesting here is the object and four arrays. The brackets in the string are never
  // closed, so a depth count that looked into strings would climb with each of them.
  std::string shallow = R"({"code":0,"data":[[[["[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["]]]]})";
  EXPECT_TRUE(ParseReplyEnvelope(shallow, e));  // brackets inside strings do not count
  std::string big = R"({"code":0,"data":")" + std::string(5u << 20, 'a') + "\"}";
  EXPECT_FALSE(ParseReplyEnvelope(big, e));
}

// Code and message are read whatever data is; the branding needs data to be an object and each
// member to have its own type.
TEST(CompanyInfoReply, BrandingOnlyFromAnObjectDataAndTypedMembers) {
  CompanyInfoResult r;
  ASSERT_TRUE(ParseCompanyInfoReply(
      R"({"code":0,"message":"ok","data":{"color":"#fff","logoUrl":"https://l/x.png","platomName":"P",)"
      R"("serviceTel":"400","registerVisible":1}})",
      r));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.color, "#fff");
  EXPECT_EQ(r.logoUrl, "https://l/x.png");
  EXPECT_EQ(r.platomName, "P");
  EXPECT_EQ(r.serviceTel, "400");
  EXPECT_EQ(r.registerVisible, 1);

  // In turn: data as a string, as an array, and as an object whose members have the wrong types.
  // None of them makes the parse fail, and the fields concerned keep their defaults.
  for (const char* reply : {R"({"code":3,"message":"m","data":"str"})", R"({"code":3,"message":"m","data":[1]})",
                            R"({"code":3,"message":"m","data":{"registerVisible":"1","color":7}})"}) {
    CompanyInfoResult s;
    ASSERT_TRUE(ParseCompanyInfoReply(reply, s)) << reply;
    EXPECT_EQ(s.code, 3);
    EXPECT_EQ(s.message, "m");
    EXPECT_EQ(s.color, "");
    EXPECT_EQ(s.registerVisible, 0);
  }
}

// The forced value is pasted in as raw JSON, so the cases cover the number 1, other numbers, a
// boolean and the string "1".
TEST(UpdateInfoReply, ForcedOnlyForTheNumberOneAndCodeDefaultsToSuccess) {
  struct Case {
    const char* forced;
    bool expected;
  } cases[] = {{"1", true}, {"2", false}, {"0", false}, {"true", false}, {"\"1\"", false}, {"-1", false}};
  for (const Case& c : cases) {
    UpdateInfoResult r;
    std::string reply = std::string(R"({"data":{"url":"https://d/x.run","version":"1.0.6.0","forcedupdate":)") +
                        c.forced + "}}";
    ASSERT_TRUE(ParseUpdateInfoReply(reply, r));
    EXPECT_EQ(r.forcedupdate, c.expected) << c.forced;
    // The reply has no code at all and the record still says 0. Most other records in these tests
    // start at -1, so a reader of this one cannot take 0 as proof that the back end sent it.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.url, "https://d/x.run");
    EXPECT_EQ(r.version, "1.0.6.0");
  }
}

// Whether the tenant exists follows from the code alone. The branding is read on its own account,
// so a reply with code 1002 still fills the name and the logo while exists stays false.
TEST(DomainExistReply, ExistsOnCodeZeroEvenWithoutData) {
  DomainExistResult r("t.example");
  ASSERT_TRUE(ParseDomainExistReply(R"({"code":0})", r));
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.logoUrl, "");
  DomainExistResult s("t.example");
  ASSERT_TRUE(ParseDomainExistReply(R"({"code":1002,"data":{"platformName":"二号","logoUrl":"u"}})", s));
  EXPECT_FALSE(s.exists);
  EXPECT_EQ(s.platformName, u"二号");
  EXPECT_EQ(s.logoUrl, "u");
  // Without an integer code the reply says nothing about the tenant.
  for (const char* reply : {R"({"data":{"platformName":"x"}})", R"({"code":"0"})", "<html></html>"}) {
    DomainExistResult t("t.example");
    EXPECT_FALSE(ParseDomainExistReply(reply, t)) << reply;
    EXPECT_FALSE(t.exists) << reply;
  }
}

// A code of 0 without a non-empty string token is turned into kLoginNoTokenCode, so code 0 in the
// record implies a token. The reverse does not hold: in the last case the token is taken although
// the code is -1, so callers have to test the code and not the token.
TEST(LoginReply, TokenOnlyFromStringDataAndCodeZeroWithoutTokenIsRefused) {
  struct Case {
    const char* reply;
    int code;
    const char* token;
  } cases[] = {
      {R"({"code":0,"message":"ok","data":"tok-1"})", 0, "tok-1"},
      {R"({"code":0,"data":{"token":"tok-1"}})", kLoginNoTokenCode, ""},
      {R"({"code":0,"data":12})", kLoginNoTokenCode, ""},
      {R"({"code":0,"data":""})", kLoginNoTokenCode, ""},
      {R"({"code":0})", kLoginNoTokenCode, ""},
      {R"({"code":1004,"message":"bad"})", 1004, ""},
      {R"({"code":"0","data":"tok-1"})", -1, "tok-1"},
  };
  for (const Case& c : cases) {
    LoginResult r("138", "pw");
    ASSERT_TRUE(ParseLoginReply(c.reply, r)) << c.reply;
    EXPECT_EQ(r.code, c.code) << c.reply;
    EXPECT_EQ(r.token, c.token) << c.reply;
    // Both come from the constructor; the parser leaves them as they were.
    EXPECT_EQ(r.phone, "138");
    EXPECT_EQ(r.credential, "pw");
  }
}

// Here 0 means that there is no login, and any other integer that there is one. The data member
// plays no part: with data true and no code, hasToken stays false, as it does for a code sent as a
// string.
TEST(UserHasLoginReply, AnyNonZeroIntegerCodeMeansALiveLogin) {
  struct Case {
    const char* reply;
    bool parsed;
    bool hasToken;
  } cases[] = {{R"({"code":0})", true, false},    {R"({"code":211})", true, true},
               {R"({"code":1006})", true, true},  {R"({"code":"1006"})", true, false},
               {R"({"data":true})", true, false}, {"[1]", false, false}};
  for (const Case& c : cases) {
    UserHasLoginResult r;
    EXPECT_EQ(ParseUserHasLoginReply(c.reply, r), c.parsed) << c.reply;
    EXPECT_EQ(r.hasToken, c.hasToken) << c.reply;
  }
}

TEST(SassUserInfoReply, TakesStringMembersOnlyAndWidensTheNickname) {
  SassUserInfoResult r;
  ASSERT_TRUE(ParseSassUserInfoReply(
      R"({"code":0,"message":"ok","data":{"userId":"u-1","nickname":"王老师","companyId":"c-1"}})", r));
  EXPECT_EQ(r.userId, "u-1");
  EXPECT_EQ(r.nickname, u"王老师");
  EXPECT_EQ(r.companyId, "c-1");
  // Numbers are not converted to text: 17 and 1001 leave both ids empty, though the parse
  // succeeds.
  SassUserInfoResult s;
  ASSERT_TRUE(ParseSassUserInfoReply(R"({"code":0,"data":{"userId":17,"companyId":1001}})", s));
  EXPECT_EQ(s.userId, "");
  EXPECT_EQ(s.companyId, "");
  // A null data is no parse error, so the code and the message of an expired login still reach the
  // record.
  SassUserInfoResult t;
  ASSERT_TRUE(ParseSassUserInfoReply(R"({"code":211,"message":"expired","data":null})", t));
  EXPECT_EQ(t.code, 211);
  EXPECT_EQ(t.message, "expired");
}

// Three situations: no code member refuses the reply, an integer code is taken, and a code of
// another type is accepted as 0. The message is dropped when the code is 0.
TEST(LogoutReply, NeedsACodeAndReadsTheMessageOnlyOnFailure) {
  LogoutResult a;
  EXPECT_FALSE(ParseLogoutReply(R"({"message":"x"})", a));
  LogoutResult b;
  ASSERT_TRUE(ParseLogoutReply(R"({"code":0,"message":"bye"})", b));
  EXPECT_EQ(b.message, "");
  LogoutResult c;
  ASSERT_TRUE(ParseLogoutReply(R"({"code":211,"message":"expired"})", c));
  EXPECT_EQ(c.code, 211);
  EXPECT_EQ(c.message, "expired");
  LogoutResult d;
  ASSERT_TRUE(ParseLogoutReply(R"({"code":"0"})", d));  // present, not an integer: default 0
  EXPECT_EQ(d.code, 0);
}

// The total is inserted as raw JSON text, so a case can pass a quoted number or one too large for
// an int. ListReply(0, "51", 2) gives a total of 51 and a list with the busIds b0 and b1.
std::string ListReply(int code, const std::string& total, int items) {
  std::string list;
  for (int i = 0; i < items; ++i) list += std::string(i ? "," : "") + R"({"busId":"b)" + std::to_string(i) + "\"}";
  return "{\"code\":" + std::to_string(code) + R"(,"data":{"total":)" + total + R"(,"list":[)" + list + "]}}";
}

// A page holds 50 items. On page 1 the count is the total divided by 50, rounded up: 51 gives 2
// and 101 gives 3, but a total of 50 or less gives 0. A page with fewer than 50 items then lowers
// the count to its own number, so 120 with 30 items gives 1. A huge total is held at the largest
// int.
TEST(MeetingListReply, PageCountFromTotalOnPageOneAndStopsOnAShortPage) {
  struct Case {
    int page;
    int count;
    std::string total;
    int items;
    int expected;
  } cases[] = {
      {1, 0, "0", 0, 0},     {1, 0, "30", 30, 0},  {1, 0, "50", 50, 0},   {1, 0, "51", 50, 2},
      {1, 0, "100", 50, 2},  {1, 0, "101", 50, 3}, {1, 0, "250", 50, 5},  {1, 0, "\"250\"", 50, 0},
      {2, 3, "500", 50, 3},  // later pages never read "total"
      {1, 0, "120", 30, 1},  // a short first page ends the paging whatever "total" says
      {2, 3, "120", 20, 2},  {3, 3, "120", 20, 3},
      {1, 0, "99999999999999", 50, 2147483647},
  };
  for (const Case& c : cases) {
    // The parser takes the page number and the count known so far from the record. That is how
    // page 2 keeps its 3 when the total says 500, which would make 10.
    MeetingListResult r(c.page, c.count);
    ASSERT_TRUE(ParseMeetingListReply(ListReply(0, c.total, c.items), r));
    EXPECT_EQ(r.pageCount, c.expected) << "page " << c.page << " total " << c.total << " items " << c.items;
    EXPECT_EQ(r.items.size(), static_cast<size_t>(c.items));
  }
}

// List elements that are not objects are skipped, so five elements give two items. An object is
// kept even if all its members have the wrong type. Times and numbers have to be non-negative
// integers, so -5 and 1.5 both become 0.
TEST(MeetingListReply, ItemMembersAreTakenOnlyWithTheirTypes) {
  MeetingListResult r(1, 0);
  ASSERT_TRUE(ParseMeetingListReply(
      R"({"code":0,"message":"ok","data":{"total":3,"list":[
        {"busId":"b1","businessId":9,"id":"i1","coverUrl":"https://p/c.png","name":"课","startTime":1700000000000,
         "endTime":1700003600000,"zoomMettingNumber":98765432105,"zoomEmail":"a@b","zoomPwd":"p"},
        7, "x", null,
        {"busId":5,"businessId":"9","startTime":-5,"endTime":1.5,"zoomMettingNumber":-1,"zoomEmail":null}]}})",
      r));
  ASSERT_EQ(r.items.size(), 2u);
  const MeetingItem& a = *r.items[0];
  EXPECT_EQ(a.busId, "b1");
  EXPECT_EQ(a.businessId, 9u);
  EXPECT_EQ(a.id, "i1");
  EXPECT_EQ(a.name, "课");
  EXPECT_EQ(a.startTime, 1700000000000u);
  EXPECT_EQ(a.endTime, 1700003600000u);
  // Above 2^32, so the field must hold 64 bits.
  EXPECT_EQ(a.zoomMettingNumber, 98765432105u);
  EXPECT_EQ(a.zoomEmail, "a@b");
  EXPECT_EQ(a.zoomPwd, "p");
  const MeetingItem& b = *r.items[1];
  EXPECT_EQ(b.busId, "");
  EXPECT_EQ(b.businessId, 0u);
  EXPECT_EQ(b.startTime, 0u);
  EXPECT_EQ(b.endTime, 0u);
  EXPECT_EQ(b.zoomMettingNumber, 0u);
  EXPECT_EQ(b.zoomEmail, "");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.message, "ok");
}

// Each of these replies parses; only the JSON value true sets the flag. The string "true", the
// number 1 and an absent data all leave it false.
TEST(MeetingStartReply, CanJoinOnlyForTheLiteralTrue) {
  struct Case {
    const char* reply;
    bool canJoin;
  } cases[] = {{R"({"code":0,"data":true})", true},
               {R"({"code":0,"data":false})", false},
               {R"({"code":0})", false},
               {R"({"code":0,"data":"true"})", false},
               {R"({"code":0,"data":1})", false}};
  for (const Case& c : cases) {
    MeetingStartResult r;
    ASSERT_TRUE(ParseMeetingStartReply(c.reply, r));
    EXPECT_EQ(r.canJoin, c.canJoin) << c.reply;
  }
}

TEST(MeetingIDFromSaasReply, BusinessIdMustBeAnUnsigned32BitNumber) {
  MeetingIDFromSaasResult r;
  ASSERT_TRUE(ParseMeetingIDFromSaasReply(R"({"code":0,"data":{"busId":"b3","businessId":4294967295}})", r));
  EXPECT_EQ(r.busId, "b3");
  // The largest 32-bit value. The cast compares the bits, whatever sign the field gives them.
  EXPECT_EQ(static_cast<uint32_t>(r.businessId), 4294967295u);
  MeetingIDFromSaasResult s;
  ASSERT_TRUE(ParseMeetingIDFromSaasReply(R"({"code":3003,"data":{"busId":3,"businessId":-1}})", s));
  EXPECT_EQ(s.code, 3003);
  EXPECT_EQ(s.busId, "");
  // A negative number is refused, not wrapped to 4294967295.
  EXPECT_EQ(s.businessId, 0);
}

// A group id sent as a number is not turned into text: the parse succeeds and the field stays
// empty.
TEST(ImGroupIDReply, GroupIdOnlyFromStringData) {
  ImGroupIDResult r;
  ASSERT_TRUE(ParseImGroupIDReply(R"({"code":0,"data":"200000000000003003"})", r));
  EXPECT_EQ(r.data, "200000000000003003");
  ImGroupIDResult s;
  ASSERT_TRUE(ParseImGroupIDReply(R"({"code":0,"data":200000000000003003})", s));
  EXPECT_EQ(s.data, "");
}

TEST(LogSaveReply, CodeOrMinusOne) {
  // Both replies parse, so a reply without a code shows only by the -1 in the record.
  LogSaveResult a, b;
  ASSERT_TRUE(ParseLogSaveReply(R"({"code":0})", a));
  EXPECT_EQ(a.code, 0);
  ASSERT_TRUE(ParseLogSaveReply(R"({"message":"x"})", b));
  EXPECT_EQ(b.code, -1);
}

// For the history the return value already is the decision to post, so it needs both code 0 and an
// array. An empty list is enough, and the total may be absent.
TEST(ImHistoryReply, PostedOnlyForCodeZeroWithAList) {
  struct Case {
    const char* reply;
    bool posted;
  } cases[] = {
      {R"({"code":0,"data":{"total":1,"list":[]}})", true}, {R"({"code":1,"data":{"list":[]}})", false},
      {R"({"code":"0","data":{"list":[]}})", false},        {R"({"data":{"list":[]}})", false},
      {R"({"code":0,"data":{"total":3}})", false},          {R"({"code":0,"data":{"list":{}}})", false},
      {R"({"code":0,"data":[]})", false},                   {R"([])", false},
  };
  for (const Case& c : cases) {
    ImHistoryMsgResult r("g1", 1, 0);
    EXPECT_EQ(ParseImHistoryReply(c.reply, r), c.posted) << c.reply;
  }
}

// With 50 items a page, a total of 120 gives 3 pages. Page 2 keeps that 3 although its reply says
// 9999, and a page 2 with one item lowers the count to 2 without any total.
TEST(ImHistoryReply, PagesAreCountedAsForTheClassList) {
  std::string list;
  for (int i = 0; i < 50; ++i) list += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i) + "}";
  ImHistoryMsgResult first("g1", 1, 0);
  ASSERT_TRUE(ParseImHistoryReply(R"({"code":0,"data":{"total":120,"list":[)" + list + "]}}", first));
  EXPECT_EQ(first.pageCount, 3);
  EXPECT_EQ(first.items.size(), 50u);
  ImHistoryMsgResult second("g1", 2, 3);
  ASSERT_TRUE(ParseImHistoryReply(R"({"code":0,"data":{"total":9999,"list":[)" + list + "]}}", second));
  EXPECT_EQ(second.pageCount, 3);
  ImHistoryMsgResult shortPage("g1", 2, 3);
  ASSERT_TRUE(ParseImHistoryReply(R"({"code":0,"data":{"list":[{"id":1}]}})", shortPage));
  EXPECT_EQ(shortPage.pageCount, 2);
}

// Times arrive in milliseconds and are cut to whole seconds: 999 becomes second 0, which is
// 08:00:00 in UTC+8. A negative time gives an empty text. The id 4294967297 is 2^32 + 1, so its
// low 32 bits are 1.
TEST_F(ChinaTime, HistoryItemMembersAndTimeTexts) {
  ImHistoryMsgResult r("g1", 1, 0);
  ASSERT_TRUE(ParseImHistoryReply(
      R"({"code":0,"data":{"list":[
        {"id":4294967297,"groupId":"g1","fromAccount":"u1","nickName":"王","imImage":"i","msgSeq":7,
         "msgTime":1600000000000,"type":"TIMTextElem","createTime":999,"updateTime":-1000,"isDeleted":1},
        {"id":"abc","nickName":5,"imImage":null,"msgBody":"[{\"MsgType\":\"TIMTextElem\"}]"}]}})",
      r));
  ASSERT_EQ(r.items.size(), 2u);
  const ImHistoryMsgItem& a = *r.items[0];
  EXPECT_EQ(a.id, 1);  // the low 32 bits
  EXPECT_EQ(a.nickName, "王");
  EXPECT_EQ(a.msgSeq, 7);
  EXPECT_EQ(a.msgTime, "2020-09-13 20:26:40");
  EXPECT_EQ(a.createTime, "1970-01-01 08:00:00");
  EXPECT_EQ(a.updateTime, "");
  EXPECT_EQ(a.isDeleted, 1);
  EXPECT_EQ(a.msgBody, "");
  const ImHistoryMsgItem& b = *r.items[1];
  EXPECT_EQ(b.id, 0);
  EXPECT_EQ(b.nickName, "");
  EXPECT_EQ(b.imImage, "");
  EXPECT_EQ(b.isDeleted, 0);
  // The body is JSON carried inside a JSON string: one level of escaping is removed and the rest
  // is kept as text.
  EXPECT_EQ(b.msgBody, R"([{"MsgType":"TIMTextElem"}])");
}

// The argument is in seconds: 1600000000 gives a date in 2020. The parser divides the milliseconds
// of a reply before it gets here.
TEST_F(ChinaTime, FormatMsTime) {
  EXPECT_EQ(FormatMsTime(0), "1970-01-01 08:00:00");
  EXPECT_EQ(FormatMsTime(1600000000), "2020-09-13 20:26:40");
  EXPECT_EQ(FormatMsTime(-1), "");
}

// The name ends up in a header line and, for the tenant lookup, in a URL path, so line breaks,
// spaces, slashes, ? and @ are refused. A port is optional, but after a colon it needs digits:
// five pass in 18443, six do not.
TEST(UrlHelpers, RemoteHostMustBeAHostName) {
  for (const char* ok : {"demo.olvex.example", "localhost:18443", "a-b.c1", "x"}) EXPECT_TRUE(IsValidRemoteHost(ok)) << ok;
  for (const char* bad : {"", "a b", "a\r\nX-Evil: 1", "a/b", "a:", "a:123456", "a:8x", "a@b", "a?b", ":80", "ü.example"}) {
    EXPECT_FALSE(IsValidRemoteHost(bad)) << bad;
  }
}

// Letters, digits and the marks . - _ ~ stay as they are; other bytes become %XX, so one Chinese
// character gives three groups. A segment that is exactly two dots is encoded as well, since in a
// path it would mean the parent. In "../x" the encoded slash already makes it an ordinary name.
TEST(UrlHelpers, PathSegmentEncoding) {
  EXPECT_EQ(EncodePathSegment("b1"), "b1");
  EXPECT_EQ(EncodePathSegment("a.b-c_d~e"), "a.b-c_d~e");
  EXPECT_EQ(EncodePathSegment("../x"), "..%2Fx");
  EXPECT_EQ(EncodePathSegment(".."), "%2E%2E");
  EXPECT_EQ(EncodePathSegment("a b?c#d%"), "a%20b%3Fc%23d%25");
  EXPECT_EQ(EncodePathSegment("课"), "%E8%AF%BE");
}

}  // namespace
