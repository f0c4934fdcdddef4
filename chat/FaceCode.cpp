#include "chat/FaceCode.h"

std::vector<FaceCodeMatch> FindFaceCodes(std::u16string_view text) {
  std::vector<FaceCodeMatch> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != u'[') {
      ++i;
      continue;
    }
    // The inner class excludes "]", so the first "]" within reach closes the only match from here.
    size_t j = i + 1;
    while (j < text.size() && j - i <= 4 && text[j] != u'[' && text[j] != u']') ++j;
    const size_t inner = j - i - 1;
    if (j < text.size() && text[j] == u']' && inner >= 1 && inner <= 3) {
      out.push_back({i, inner + 2});
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}
