#include "lobby/LoginChain.h"

#include <gtest/gtest.h>

#include "lobby/LobbyTexts.h"

namespace lobby {
namespace {

TEST(LoginChain, JudgeResultTable) {
  const std::u16string expired = texts::kLoginExpired;
  const struct {
    ResultKind kind;
    int32_t code;
    std::string message;
    bool success;
    std::u16string box;
  } cases[] = {
      {ResultKind::kCompanyInfo, 0, "ok", true, u""},
      {ResultKind::kCompanyInfo, 211, "x", false, expired},
      {ResultKind::kCompanyInfo, -1, "", false, u"获取企业信息失败: -1"},  // reply without "code"
      {ResultKind::kSmsCode, 0, "", true, u""},
      {ResultKind::kSmsCode, 1001, "busy", false, texts::kSmsAlreadySent},
      {ResultKind::kSmsCode, 211, "", false, expired},
      {ResultKind::kSmsCode, 500, "", false, u"获取验证码失败: 500"},
      {ResultKind::kUserSig, 211, "", false, expired},
      {ResultKind::kUserSig, 1001, "签名错误", false, u"签名错误: 1001"},  // 1001 is special only for SMS
      {ResultKind::kUserSig, 7, "", false, u"获取UserSig失败: 7"},
      {ResultKind::kUserInfo, 211, "", false, expired},
      {ResultKind::kUserInfo, 3, "", false, u"获取Saas用户信息失败: 3"},
      {ResultKind::kUserInfo, 0, "", true, u""},
      // The two logins have their own refusal for every non-zero code, 211 included.
      {ResultKind::kLoginByCode, 211, "expired", false, texts::kCodeLoginRefused},
      {ResultKind::kLoginByCode, -1, "", false, texts::kCodeLoginRefused},
      {ResultKind::kLoginByPwd, 211, "", false, texts::kPwdLoginRefused},
      {ResultKind::kLoginByPwd, 401, "bad", false, texts::kPwdLoginRefused},
      {ResultKind::kLoginByPwd, 0, "", true, u""},
  };
  for (const auto& c : cases) {
    const Verdict v = JudgeResult(c.kind, c.code, c.message);
    EXPECT_EQ(v.success, c.success) << static_cast<int>(c.kind) << " code " << c.code;
    EXPECT_EQ(v.box, c.box) << static_cast<int>(c.kind) << " code " << c.code;
  }
}

TEST(LoginChain, SecondLoginDecisions) {
  EXPECT_EQ(ModeOf(""), LoginMode::kCode);
  EXPECT_EQ(ModeOf("pw"), LoginMode::kPassword);
  EXPECT_EQ(AfterUserHasLogin(false, LoginMode::kPassword), NextStep::kLoginByPassword);
  EXPECT_EQ(AfterUserHasLogin(false, LoginMode::kCode), NextStep::kLoginByCode);
  EXPECT_EQ(AfterUserHasLogin(true, LoginMode::kCode), NextStep::kAskSecondLogin);
  EXPECT_EQ(AfterSecondLoginAnswer(true, LoginMode::kPassword), NextStep::kLoginByPassword);
  EXPECT_EQ(AfterSecondLoginAnswer(true, LoginMode::kCode), NextStep::kLoginByCode);
  EXPECT_EQ(AfterSecondLoginAnswer(false, LoginMode::kPassword), NextStep::kStop);
}

TEST(LoginChain, GateLetsOneSmsAndOneLoginRun) {
  LoginGate gate;
  EXPECT_FALSE(gate.Busy());
  EXPECT_TRUE(gate.TryBeginSms());
  EXPECT_FALSE(gate.TryBeginSms());
  // A login may run while an SMS code is on its way.
  EXPECT_TRUE(gate.TryBeginLogin(LoginMode::kPassword));
  EXPECT_FALSE(gate.TryBeginLogin(LoginMode::kCode));
  EXPECT_EQ(gate.Mode(), LoginMode::kPassword);
  gate.EndSms();
  EXPECT_TRUE(gate.TryBeginSms());
  gate.EndLogin();
  EXPECT_TRUE(gate.TryBeginLogin(LoginMode::kCode));
  EXPECT_EQ(gate.Mode(), LoginMode::kCode);
  // A request that never answers: the watchdog frees only its own track.
  gate.Expire(Track::kLogin);
  EXPECT_TRUE(gate.SmsBusy());
  EXPECT_FALSE(gate.LoginBusy());
  gate.Expire(Track::kSms);
  EXPECT_FALSE(gate.Busy());
}

// The worker reports the start and end of each tagged request; answers arrive in between.
TEST(LoginChain, GateTakesOnlyTheAnswerOfTheLiveRequest) {
  LoginGate gate;
  EXPECT_EQ(gate.NextRequest(Track::kLogin), 0u) << "no tag for a track that is not busy";
  ASSERT_TRUE(gate.TryBeginLogin(LoginMode::kPassword));
  const uint64_t first = gate.NextRequest(Track::kLogin);
  gate.RequestStarted(first);
  EXPECT_TRUE(gate.Accept(Track::kLogin));
  EXPECT_FALSE(gate.Accept(Track::kLogin)) << "one answer per request";
  EXPECT_FALSE(gate.RequestEnded(first)) << "answered: nothing failed";

  // The next step of the chain; its worker is slow, the watchdog gives the attempt up and the
  // user starts another one. The old request's late answer must not drive the new attempt.
  const uint64_t stale = gate.NextRequest(Track::kLogin);
  gate.Expire(Track::kLogin);
  ASSERT_TRUE(gate.TryBeginLogin(LoginMode::kPassword));
  const uint64_t fresh = gate.NextRequest(Track::kLogin);
  gate.RequestStarted(stale);
  EXPECT_FALSE(gate.Accept(Track::kLogin));
  EXPECT_FALSE(gate.RequestEnded(stale));
  EXPECT_TRUE(gate.LoginBusy()) << "the new attempt goes on";
  gate.RequestStarted(fresh);
  EXPECT_TRUE(gate.Accept(Track::kLogin));
}

TEST(LoginChain, GateEndsATrackWhoseRequestEndedWithoutAnswer) {
  LoginGate gate;
  ASSERT_TRUE(gate.TryBeginSms());
  ASSERT_TRUE(gate.TryBeginLogin(LoginMode::kCode));
  const uint64_t sms = gate.NextRequest(Track::kSms);
  const uint64_t login = gate.NextRequest(Track::kLogin);
  gate.RequestStarted(sms);
  EXPECT_FALSE(gate.Accept(Track::kLogin)) << "an answer of the login while the SMS request runs";
  EXPECT_EQ(gate.RequestEnded(sms), Track::kSms);
  EXPECT_FALSE(gate.SmsBusy());
  EXPECT_TRUE(gate.LoginBusy()) << "only the failed track ends";
  gate.RequestStarted(login);
  EXPECT_EQ(gate.RequestEnded(login), Track::kLogin);
  EXPECT_FALSE(gate.Busy());
}

}  // namespace
}  // namespace lobby
