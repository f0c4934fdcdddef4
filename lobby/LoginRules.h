// Input rules and small state steps of the login window, kept apart from the window so that
// they can be checked without one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lobby {

// The leading run of ASCII digits: what the phone edits keep while the user types.
std::u16string KeepLeadingDigits(std::u16string_view text);

// The whole text is a mainland mobile number (prefix table + 8 digits).
bool MatchesPhonePattern(std::u16string_view phone);

// A login button is usable exactly with 11 phone characters and a non-empty secret.
bool LoginInputComplete(std::u16string_view phone, std::u16string_view secret);

enum class InputProblem { kNone, kPhoneEmpty, kPhoneFormat, kCodeEmpty, kPasswordEmpty };

InputProblem CheckPhone(std::u16string_view phone);
InputProblem CheckCodeLogin(std::u16string_view phone, std::u16string_view code);
InputProblem CheckPasswordLogin(std::u16string_view phone, std::u16string_view password);
// The box text of a problem; empty for kNone.
std::u16string ProblemText(InputProblem problem);

// The SMS button carries the seconds left in its user data ("" when no countdown runs).
struct CountdownStep {
  std::u16string userData;
  std::u16string buttonText;
  bool stopTimer = false;
};
CountdownStep CountdownStart();
// One tick of the one-second timer on the button's current user data.
CountdownStep CountdownTick(std::u16string_view userData);
// A code login stops a running countdown: the button is usable again at once.
CountdownStep CountdownStop();

// The failure box: the reply's message (or `defaultText` when it is empty), ": ", the code.
std::u16string FailureText(const std::string& message, std::u16string_view defaultText, int32_t code);

}  // namespace lobby
