// Text conversions and the small text helpers shared by every folder. No state: any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 -> UTF-16. Malformed input becomes U+FFFD (one per bad sequence); never fails.
std::u16string Utf8ToWide(std::string_view text);
// Same for a NUL-terminated C string; a null pointer gives the empty text.
std::u16string Utf8CStrToWide(const char* text);
// Utf8ToWide into a caller's buffer: writes at most `capacity` units and returns how many the
// whole text needs (never more than text.size()), so a caller can tell that it did not fit.
size_t Utf8ToWideInto(std::string_view text, char16_t* out, size_t capacity);
// UTF-16 -> UTF-8. A lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::u16string_view text);
// UTF-16 -> the locale's character set (UTF-8 on the machines we run on).
std::string WideToAnsi(std::u16string_view text);

// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding, no line breaks).
std::string Base64Encode(const void* bytes, size_t length);

// Doubles every "/" in place: message text keeps "/" as its escape character.
void EscapeSlashes(std::u16string& text);

// The text between the first `["` and the next `"]` after it; empty when either is missing,
// when nothing lies between them, or for a null text.
std::u16string GetTagText(const char16_t* text);

// GetTagText read as a decimal number: -1 unless it is only ASCII digits; saturates at INT32_MAX.
int ParseTagId(const char16_t* text);

// True on a 64-bit machine.
bool IsOs64Bit();
