// Parsing of skin attribute values: colours, rectangles, sizes, booleans, image descriptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/toolkit/WindowTypes.h"

namespace platform {

// "0xAARRGGBB", "#AARRGGBB" or "AARRGGBB" (6 digits mean opaque). nullopt when not a colour.
std::optional<COLOR> ParseColor(std::u16string_view text);
// "l,t,r,b"; missing trailing numbers are 0. nullopt when a number is malformed.
std::optional<RECT> ParseRect(std::u16string_view text);
// "cx,cy".
std::optional<SIZE> ParseSize(std::u16string_view text);
// Leading optional sign and digits ("12px" reads 12); nullopt without digits.
std::optional<int> ParseInt(std::u16string_view text);
// "true"/"false" (also "1"/"0").
bool ParseBool(std::u16string_view text);

// An image attribute: a plain path, or key='value' pairs (file, dest, source, corner, fade).
struct ImageSpec {
  std::u16string file;  // as written, backslashes turned into slashes
  std::optional<RECT> dest;
  std::optional<RECT> source;
  RECT corner;
  int fade = 255;
  bool empty() const { return file.empty(); }
};
// nullopt for a malformed description (an unclosed quote, a bad rectangle).
std::optional<ImageSpec> ParseImageSpec(std::u16string_view text);

// Splits `name="value" name2="value2"` (double or single quotes) into pairs; false when malformed.
bool ParseAttributeList(std::u16string_view text,
                        std::u16string* error,
                        void (*sink)(void* ctx, std::u16string_view name, std::u16string_view value),
                        void* ctx);

}  // namespace platform
