/*
 * Checks the login input rules on literal strings, with no window or back end: trimming and
 * matching the phone number, enabling the login button, naming the first input problem, counting
 * down to the next SMS offer and building failure texts. The tests share no state. The countdown
 * carries its state in the returned step alone: the step's user data goes into the next tick until
 * a step asks for the timer to stop.
 */
#include "lobby/LoginRules.h"

#include <gtest/gtest.h>

#include "lobby/LobbyTexts.h"

namespace lobby {
namespace {

TEST(LoginRules, KeepLeadingDigitsCutsAtFirstOtherCharacter) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"138abc", u"138"}, {u"138 0013", u"138"}, {u"13800138000", u"13800138000"},
      {u"a138", u""},      {u"", u""},            {u"１38", u""},  // full-width digit is no ASCII digit
  };
  for (const auto& c : cases) EXPECT_EQ(KeepLeadingDigits(c.in), c.out);
}

// The second and third digits decide as well as the leading 1: 145 passes and 144 fails, 191 and
// 199 pass and 192 fails. Exactly eleven digits are needed, so ten, twelve or a trailing letter
// fail.
TEST(LoginRules, PhonePatternTable) {
  const struct {
    std::u16string phone;
    bool ok;
  } cases[] = {
      {u"13800138000", true},  {u"14500000000", true},  {u"14400000000", false}, {u"12000000000", false},
      {u"16500000000", true},  {u"16400000000", false}, {u"15400000000", false}, {u"17400000000", false},
      {u"19100000000", true},  {u"19200000000", false}, {u"19900000000", true},  {u"1380013800", false},
      {u"138001380001", false}, {u"1380013800a", false}, {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesPhonePattern(c.phone), c.ok) << std::string(c.phone.begin(), c.phone.end());
}

TEST(LoginRules, LoginButtonNeedsElevenCharactersAndASecret) {
  EXPECT_TRUE(LoginInputComplete(u"13800138000", u"1"));
  EXPECT_FALSE(LoginInputComplete(u"1380013800", u"1234"));    // 10
  EXPECT_FALSE(LoginInputComplete(u"138001380001", u"1234"));  // 12
  EXPECT_FALSE(LoginInputComplete(u"13800138000", u""));
  // Only the length counts here; the pattern is checked when the user acts.
  EXPECT_TRUE(LoginInputComplete(u"12000000000", u"x"));
}

// The phone is judged before the secret, so with both fields wrong only the phone's problem comes
// back: 14400000000 with an empty code gives the format problem, not the empty code.
TEST(LoginRules, ChecksReportTheFirstProblemInOrder) {
  EXPECT_EQ(CheckPhone(u""), InputProblem::kPhoneEmpty);
  EXPECT_EQ(CheckPhone(u"12000000000"), InputProblem::kPhoneFormat);
  EXPECT_EQ(CheckCodeLogin(u"", u""), InputProblem::kPhoneEmpty);
  EXPECT_EQ(CheckCodeLogin(u"14400000000", u""), InputProblem::kPhoneFormat);
  EXPECT_EQ(CheckCodeLogin(u"14500000000", u""), InputProblem::kCodeEmpty);
  EXPECT_EQ(CheckCodeLogin(u"14500000000", u"1234"), InputProblem::kNone);
  EXPECT_EQ(CheckPasswordLogin(u"13800138000", u""), InputProblem::kPasswordEmpty);
  EXPECT_EQ(CheckPasswordLogin(u"13800138000", u"pw"), InputProblem::kNone);
  EXPECT_EQ(ProblemText(InputProblem::kPhoneFormat), texts::kPhoneFormat);
  EXPECT_EQ(ProblemText(InputProblem::kPasswordEmpty), texts::kPasswordEmpty);
  EXPECT_TRUE(ProblemText(InputProblem::kNone).empty());
}

TEST(LoginRules, CountdownRunsFromSixtyToZeroThenOffersAgain) {
  CountdownStep step = CountdownStart();
  EXPECT_EQ(step.userData, u"60");
  EXPECT_EQ(step.buttonText, u"60s");
  int ticks = 0;
  std::u16string last;
  // The limit of 100 makes the test fail instead of hanging if the countdown never stops. The text
  // is saved before each tick, so after the loop it is the one shown just before the offer.
  while (!step.stopTimer && ticks < 100) {
    last = step.buttonText;
    step = CountdownTick(step.userData);
    ++ticks;
  }
  // 59s ... 0s are 60 ticks, the 61st shows the offer again.
  EXPECT_EQ(ticks, 61);
  EXPECT_EQ(last, u"0s");
  EXPECT_EQ(step.buttonText, texts::kSmsAgain);
  EXPECT_TRUE(step.userData.empty());

  EXPECT_EQ(CountdownTick(u"7").buttonText, u"6s");
  EXPECT_EQ(CountdownTick(u"7").userData, u"6");
  // An emptied or odd user data ends the countdown instead of counting below zero.
  EXPECT_TRUE(CountdownTick(u"").stopTimer);
  EXPECT_TRUE(CountdownTick(u"x1").stopTimer);
  EXPECT_EQ(CountdownStop().buttonText, texts::kSmsAgain);
}

TEST(LoginRules, FailureTextIsMessageColonCode) {
  EXPECT_EQ(FailureText("服务忙", u"获取验证码失败", 500), u"服务忙: 500");
  EXPECT_EQ(FailureText("", u"获取验证码失败", -1), u"获取验证码失败: -1");
}

}  // namespace
}  // namespace lobby
