#include "lobby/UpdateRules.h"

#include <climits>
#include <cstdio>
#include <vector>

#include "app/TextUtil.h"

namespace lobby {
namespace {

// atoi without its undefined overflow: leading blanks, a sign, digits; clamped to int.
long long AtoiPart(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return value;
}

std::vector<long long> FourNumbers(const std::string& text) {
  std::vector<long long> out(4, 0);
  if (text.find('.') == std::string::npos) return out;
  size_t start = 0;
  for (int n = 0; n < 4 && start <= text.size(); ++n) {
    size_t dot = text.find('.', start);
    if (dot == std::string::npos) dot = text.size();
    out[n] = AtoiPart(text.substr(start, dot - start));
    start = dot + 1;
  }
  return out;
}

std::u16string Megabytes(const char* format, uint32_t bytes) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, static_cast<double>(bytes) / 1000000.0);
  return Utf8ToWide(buf);
}

}  // namespace

bool IsNewerVersion(const std::string& remote, const std::string& local) {
  if (remote.empty() || local.empty()) return false;
  const std::vector<long long> r = FourNumbers(remote);
  const std::vector<long long> l = FourNumbers(local);
  for (int i = 0; i < 4; ++i) {
    if (r[i] != l[i]) return r[i] > l[i];
  }
  return false;
}

ProgressTexts MakeProgressTexts(uint32_t received, uint32_t total) {
  ProgressTexts t;
  t.total = Megabytes("/%.1lfMB", total);
  t.received = Megabytes("%.1lfMB", received);
  if (total != 0) t.percent = static_cast<int>(static_cast<double>(received) / static_cast<double>(total) * 100.0);
  if (received == total) t.percent = 100;
  return t;
}

std::string InstallerFileName(const std::string& url) {
  std::string name = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
  const size_t end = name.find_first_of("?#");
  if (end != std::string::npos) name.resize(end);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || u < 0x20 || u == 0x7f) c = '_';
  }
  for (size_t at = name.find(".."); at != std::string::npos; at = name.find("..")) name.replace(at, 2, "_");
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  if (name.size() > 200) {
    size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    name.resize(cut);
  }
  return name.empty() ? std::string("update.deb") : name;
}

}  // namespace lobby
