/*
 * Sends one prepared request by POST or GET and logs its reply with secret values masked, leaving
 * parsing and posting to the caller.
 */
#include "net/Exchange.h"

namespace netreq {

std::string MaskedForLog(const std::string& reply, const std::vector<std::string_view>& secrets) {
  std::string text = reply;
  for (std::string_view member : secrets) text = MaskJsonMember(text, member);
  return text;
}

ExchangeOutcome Run(const Exchange& exchange) {
  ExchangeOutcome out;
  auto host = exchange.headers.find("Remote-Host");
  // Only a header that is present is checked; a refused one leaves the reply empty and still gets
  // the failed line below.
  if (host != exchange.headers.end() && !IsValidRemoteHost(host->second)) {
    NET_LOG("%s::Act, not sent: the tenant domain is no host name", exchange.name);
    out.result = kRequestNotSent;
  } else if (exchange.method == Method::kPost) {
    out.result = CHttpUtil::HttpPost(exchange.url, exchange.headers, exchange.body, out.reply);
  } else {
    out.result = CHttpUtil::HttpGet(exchange.url, exchange.headers, out.reply);
  }

  const bool logResult = !exchange.resultLine.empty() && (out.completed() || exchange.resultLineAfterFailure);
  // A success with no result line skips the masking, which would copy the reply for nothing.
  if (out.completed() && !logResult) return out;
  const std::string logged = MaskedForLog(out.reply, exchange.secrets);
  if (!out.completed()) NET_LOG("%s%s", exchange.failedLine.c_str(), logged.c_str());
  if (logResult) NET_LOG("%s%s", exchange.resultLine.c_str(), logged.c_str());
  return out;
}

}  // namespace netreq
