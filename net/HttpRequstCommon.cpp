/*
 * Supplies the headers, time text and URL escaping that REST requests are put together from.
 * MakeHeaders starts with the user agent and the Remote-Host entry taken from the request's
 * context, then adds the login headers its two flags ask for. The remaining functions are free
 * functions that keep no state and work on their arguments.
 */
#include <cstdio>
#include <ctime>

#include "app/HostName.h"
#include "app/TextUtil.h"
#include "net/HttpRequst.h"
#include "net/RequestSupport.h"

HttpHeaderMap CRestRequest::MakeHeaders(bool authorization, bool authtype) const {
  HttpHeaderMap headers{{"User-Agent", netreq::kUserAgent}, RemoteHostHeader(m_context.domain)};
  if (authorization) headers.emplace("Authorization", m_context.token);
  if (authtype) headers.emplace("Authtype", "webc");
  return headers;
}

// The argument counts whole seconds and comes out in the local time zone. A negative count or a
// failed conversion gives an empty string.
std::string FormatMsTime(int64_t seconds) {
  if (seconds < 0) return {};
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return {};
  char text[256];
  int n = std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
                        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

HttpHeaderMap::value_type RemoteHostHeader(const std::string& value) { return {"Remote-Host", value}; }

bool IsValidRemoteHost(std::string_view host) { return IsHostName(host); }

// Works byte by byte: "a/b" becomes "a%2Fb", a UTF-8 letter becomes one escape per byte, and ".."
// becomes "%2E%2E" while "a.b" stays unchanged.
std::string EncodePathSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // A segment of dots alone would be read as "this folder" or "the folder above".
  bool onlyDots = !text.empty() && text.find_first_not_of('.') == std::string_view::npos;
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '~' || (c == '.' && !onlyDots);
    if (unreserved) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}
