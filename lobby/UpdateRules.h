// The update window's rules, without a window: which version is newer, the progress texts, and
// the name under which the installer is saved.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

// Whether `remote` is newer than `local`: the first four dot-separated parts of each as integers
// (read as atoi does: leading digits, none gives 0; missing parts count as 0), compared in order.
// Either text empty, or a text without any ".", counts as no newer version.
bool IsNewerVersion(const std::string& remote, const std::string& local);

struct ProgressTexts {
  std::u16string received;  // "25.6MB"
  std::u16string total;     // "/25.6MB"
  int percent = 0;          // 0..100, cut toward zero; 100 once all arrived
};
// Megabytes of a million bytes, one decimal.
ProgressTexts MakeProgressTexts(uint32_t received, uint32_t total);

// The installer's file name: the URL's text after its last "/", without a query or fragment.
// Never a path: "\", control characters and NUL become "_", ".." is broken up, a leading "."
// is dropped; an empty result is "update.deb". At most 200 bytes.
std::string InstallerFileName(const std::string& url);

}  // namespace lobby
