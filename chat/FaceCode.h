// Face codes in chat text: "[", one to three characters none of which is "[" or "]", then "]"
// (the regular expression "\[[^[\]]{1,3}\]"). Characters are UTF-16 units, as the chat counts
// them. Whether a code stands for a face is the emoji table's word (CGlobalData).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct FaceCodeMatch {
  size_t pos = 0;  // of the "["
  size_t len = 0;  // with both brackets: 3 to 5
};

// Every match, left to right, each searched in the rest of the text after the previous one.
std::vector<FaceCodeMatch> FindFaceCodes(std::u16string_view text);
