/*
 * Pins down the rules for joining a meeting as a guest, from the typed text to the server's
 * answer. The tests follow that path: trimming the two edits, deciding whether the input is
 * complete, turning the number into an integer, building the canJoin request and reading its
 * reply. These are plain functions checked on values, with no window or network.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/TextUtil.h"
#include "lobby/GuestJoinRules.h"
#include "lobby/LoginRules.h"

namespace {

using lobby::CanJoinVerdict;

TEST(GuestJoinRules, WhatTheEditsKeepAndWhenTheButtonIsUsable) {
  // Everything from the first non-digit on is dropped, so the 34 after the letter is lost too.
  EXPECT_EQ(lobby::KeepLeadingDigits(u"12a34"), u"12");
  EXPECT_EQ(lobby::KeepLeadingDigits(u"８123"), u"") << "full-width digits are no digits";
  const struct {
    std::u16string in, kept;
  } names[] = {
      {u"王 同学", u"王"}, {u"Li\tMing", u"Li"}, {u"Anna\nB", u"Anna"},
      {u"\u3000前导", u""}, {u"张\u00a0三", u"张\u00a0三"},  // an ideographic space is white space, a no-break space is not
      {u"无空白", u"无空白"}, {u" lead", u""}, {u"", u""},
  };
  // The cut is made at the first white space, so a leading blank leaves nothing.
  for (const auto& c : names) EXPECT_EQ(lobby::CutAtWhitespace(c.in), c.kept) << WideToUtf8(c.in);

  // The limit lies between eight and nine digits, and the name must not be empty.
  EXPECT_FALSE(lobby::GuestJoinInputComplete(u"12345678", u"王"));
  EXPECT_TRUE(lobby::GuestJoinInputComplete(u"123456789", u"王"));
  EXPECT_FALSE(lobby::GuestJoinInputComplete(u"123456789", u""));
}

TEST(GuestJoinRules, MeetingNumberFitsASigned64BitValueOrIsRefused) {
  // Leading zeros are allowed up to 19 digits. Beyond that the length alone refuses the input,
  // even where the value would be just 12. Signs and letters are refused, not skipped.
  const struct {
    std::u16string in;
    std::optional<int64_t> out;
  } cases[] = {
      {u"12345", 12345},
      {u"8123456703", 8123456703},
      {u"0000000001", 1},
      {u"9223372036854775807", INT64_MAX},                  // 19 digits, the largest
      {u"9223372036854775808", std::nullopt},               // 19 digits, one beyond
      {u"99999999999999999999", std::nullopt},              // 20 digits
      {u"00000000000000000000012", std::nullopt},           // more than 19 digits, whatever they are
      {u"", std::nullopt},
      {u"12a", std::nullopt},
      {u"-5", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(lobby::ParseGuestMeetingNumber(c.in), c.out) << WideToUtf8(c.in);
}

TEST(GuestJoinRules, CanJoinRequestCarriesTheSessionAndAnEncodedBusId) {
  RequestContext context;
  context.domain = "demo.olvex.example";
  context.token = "tok-1";
  context.businessGatewayApi = "https://gw.example/kpr/ov-business-api/";
  lobby::CanJoinRequest r = lobby::MakeCanJoinRequest(context, "b3003", 9);
  EXPECT_EQ(r.url, "https://gw.example/kpr/ov-business-api/video/canJoin/b3003/9");
  // The whole map is compared, so an extra header fails too. The token is sent as it is, with no
  // scheme word before it.
  EXPECT_EQ(r.headers, (HttpHeaderMap{{"Authorization", "tok-1"}, {"Remote-Host", "demo.olvex.example"},
                                      {"User-Agent", "OlvexPCClient"}}));
  EXPECT_TRUE(r.sendable);

  r = lobby::MakeCanJoinRequest(context, "../x y?z", -1);  // busId from the reply; businessId as unsigned
  // Encoding the slash, blank and question mark keeps the id within one path segment. Dots need no
  // encoding, and -1 read as unsigned 32 bits is 4294967295.
  EXPECT_EQ(r.url, "https://gw.example/kpr/ov-business-api/video/canJoin/..%2Fx%20y%3Fz/4294967295");

  // The domain becomes the Remote-Host header, where a line break would start a second header, so
  // the request is marked as not sendable.
  context.domain = "demo.olvex.example\r\nX: 1";
  EXPECT_FALSE(lobby::MakeCanJoinRequest(context, "b3003", 9).sendable);
}

// Code 0 joins, 211 means the login has expired, and other integers refuse. A code that is missing
// or no integer makes the reply unreadable, as does broken JSON, even if a code of 0 came before
// the break.
TEST(GuestJoinRules, OnlyTheCanJoinCodeDecides) {
  const struct {
    const char* reply;
    CanJoinVerdict verdict;
    std::optional<std::string> message;
  } cases[] = {
      {R"({"code":0,"message":"success","data":true})", CanJoinVerdict::kJoin, std::nullopt},
      {R"({"code":0,"data":false})", CanJoinVerdict::kJoin, std::nullopt},  // "data" is not read
      {R"({"code":211,"message":"expired"})", CanJoinVerdict::kLoginExpired, std::nullopt},
      {R"({"code":3001,"message":"课程已结束，无法进入"})", CanJoinVerdict::kRefused, "课程已结束，无法进入"},
      {R"({"code":3001,"message":""})", CanJoinVerdict::kRefused, ""},
      {R"({"code":3001})", CanJoinVerdict::kRefused, std::nullopt},
      {R"({"code":3001,"message":5})", CanJoinVerdict::kRefused, std::nullopt},
      {R"({"code":"0"})", CanJoinVerdict::kUnreadable, std::nullopt},
      {R"({"code":0.5})", CanJoinVerdict::kUnreadable, std::nullopt},
      {R"({"message":"x"})", CanJoinVerdict::kUnreadable, std::nullopt},
      {R"([{"code":0}])", CanJoinVerdict::kUnreadable, std::nullopt},
      {R"({"code":0,"data":tr)", CanJoinVerdict::kUnreadable, std::nullopt},
      {"<html>502</html>", CanJoinVerdict::kUnreadable, std::nullopt},
      {"", CanJoinVerdict::kUnreadable, std::nullopt},
  };
  for (const auto& c : cases) {
    const lobby::CanJoinAnswer a = lobby::ReadCanJoinReply(c.reply);
    EXPECT_EQ(a.verdict, c.verdict) << c.reply;
    // The message is passed on only with a refusal: "success" and "expired" are dropped. An empty
    // message stays an empty string, distinct from one that is absent or not a string.
    EXPECT_EQ(a.message, c.message) << c.reply;
  }
}

}  // namespace
