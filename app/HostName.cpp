/*
 * Applies one template to narrow and wide text, so both overloads give the same verdict.
 */
#include "app/HostName.h"

namespace {

template <class Char>
bool IsHostNameOf(std::basic_string_view<Char> host) {
  const size_t colon = host.find(Char(':'));
  // Without a colon, npos makes this the whole text; ":80" leaves an empty name and is refused.
  const auto name = host.substr(0, colon);
  if (name.empty() || name.size() > 253) return false;
  bool onlyDots = true;
  for (Char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
    onlyDots = onlyDots && c == '.';
  }
  // "." and ".." would name folders when the host is used as a file name; they are no host.
  if (onlyDots) return false;
  if (colon == std::basic_string_view<Char>::npos) return true;
  // A second colon lands in the port and fails the digit test, so "a:1:2" is refused.
  const auto port = host.substr(colon + 1);
  if (port.empty() || port.size() > 5) return false;
  for (Char c : port) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool IsHostName(std::string_view host) { return IsHostNameOf(host); }
bool IsHostName(std::u16string_view host) { return IsHostNameOf(host); }
