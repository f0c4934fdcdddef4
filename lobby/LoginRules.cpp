/*
 * Checks what the user typed and computes the countdown of the SMS button as plain values, without
 * touching a window. The two login checks share CheckPhone and return the first problem found,
 * which ProblemText turns into a box text. The countdown keeps no state here: the caller stores
 * userData on the button and passes it back at the next tick.
 */
#include "lobby/LoginRules.h"

#include <regex>

#include "app/TextUtil.h"
#include "lobby/LobbyTexts.h"

namespace lobby {

// Stops at the first other character and does not skip it: "138-001" gives "138".
std::u16string KeepLeadingDigits(std::u16string_view text) {
  size_t n = 0;
  while (n < text.size() && text[n] >= u'0' && text[n] <= u'9') ++n;
  return std::u16string(text.substr(0, n));
}

// The pattern is compiled on the first call and kept. Three prefix digits and eight more make the
// eleven characters that LoginInputComplete asks for, but that function tests length alone:
// 12000000000 enables the button and is rejected here.
bool MatchesPhonePattern(std::u16string_view phone) {
  // Only ASCII digits can match, so testing the UTF-8 form is exact.
  static const std::regex pattern(
      "^(13[0-9]|14[56789]|16[567]|15[012356789]|17[012356789]|18[0-9]|19[189])[0-9]{8}$",
      std::regex::ECMAScript);
  return std::regex_match(WideToUtf8(phone), pattern);
}

bool LoginInputComplete(std::u16string_view phone, std::u16string_view secret) {
  return phone.size() == 11 && !secret.empty();
}

InputProblem CheckPhone(std::u16string_view phone) {
  if (phone.empty()) return InputProblem::kPhoneEmpty;
  if (!MatchesPhonePattern(phone)) return InputProblem::kPhoneFormat;
  return InputProblem::kNone;
}

InputProblem CheckCodeLogin(std::u16string_view phone, std::u16string_view code) {
  // A phone problem hides an empty code, so the user sees one box at a time.
  const InputProblem p = CheckPhone(phone);
  if (p != InputProblem::kNone) return p;
  return code.empty() ? InputProblem::kCodeEmpty : InputProblem::kNone;
}

InputProblem CheckPasswordLogin(std::u16string_view phone, std::u16string_view password) {
  const InputProblem p = CheckPhone(phone);
  if (p != InputProblem::kNone) return p;
  return password.empty() ? InputProblem::kPasswordEmpty : InputProblem::kNone;
}

std::u16string ProblemText(InputProblem problem) {
  switch (problem) {
    case InputProblem::kNone: return {};
    case InputProblem::kPhoneEmpty: return texts::kPhoneEmpty;
    case InputProblem::kPhoneFormat: return texts::kPhoneFormat;
    case InputProblem::kCodeEmpty: return texts::kCodeEmpty;
    case InputProblem::kPasswordEmpty: return texts::kPasswordEmpty;
  }
  return {};
}

CountdownStep CountdownStart() { return {u"60", u"60s", false}; }

CountdownStep CountdownStop() { return {u"", texts::kSmsAgain, true}; }

// "60" gives "59" with the text "59s". "1" gives "0" and "0s" with the timer still running, and
// the tick after that stops it, so a full countdown takes 61 ticks.
CountdownStep CountdownTick(std::u16string_view userData) {
  // Anything but a count (also "0" and an emptied button) ends the countdown.
  int value = 0;
  bool number = !userData.empty() && userData.size() <= 3;
  for (char16_t c : userData) {
    if (c < u'0' || c > u'9') {
      number = false;
      break;
    }
    value = value * 10 + (c - u'0');
  }
  if (!number || value <= 0) return CountdownStop();
  const std::u16string left = Utf8ToWide(std::to_string(value - 1));
  return {left, left + u"s", false};
}

// An empty message with code 500 for the SMS request gives "获取验证码失败: 500".
std::u16string FailureText(const std::string& message, std::u16string_view defaultText, int32_t code) {
  std::u16string text = message.empty() ? std::u16string(defaultText) : Utf8ToWide(message);
  text += u": ";
  text += Utf8ToWide(std::to_string(code));
  return text;
}

}  // namespace lobby
