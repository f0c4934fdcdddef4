// One exchange of a request with the back end, and the steps every request's Act shares: the
// send, the log line (secrets masked), the parse into the record and the post to the window.
// Internal to net/.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/HttpRequst.h"
#include "net/HttpUtil.h"
#include "net/RequestSupport.h"

namespace netreq {

enum class Method { kPost, kGet };

// The window a record goes to.
struct Destination {
  std::u16string_view windowClass;
  unsigned message;
};

// When a request posts its record.
enum class PostRule {
  kOnSuccess,      // only after a completed exchange whose reply the parser took
  kAlways,         // in every case; after a failed transfer or an unreadable reply with transferFailed set
  kFlagOnFailure,  // as kOnSuccess, and a failed transfer or an unreadable reply posts the record
                   // with transferFailed
};

struct Exchange {
  const char* name = "";  // the request's class, for the not-sent line
  Method method = Method::kPost;
  std::string url;
  HttpHeaderMap headers;
  std::string body;           // POST only
  std::string resultLine;     // the reply is written after it; empty: the reply is not logged
  std::string failedLine;     // after a failed transfer
  bool resultLineAfterFailure = false;  // a failed transfer logs both lines
  std::vector<std::string_view> secrets;  // reply members whose values the log leaves out
};

struct ExchangeOutcome {
  int result = 0;  // the transport's result; kRequestNotSent when not sent
  std::string reply;
  bool completed() const { return result == 0; }
};

// Sends the exchange and writes its log line. Not sent when the "Remote-Host" it carries is no
// host name: then a log line says so and the result is kRequestNotSent.
ExchangeOutcome Run(const Exchange& exchange);

// The reply with the values of `secrets` left out, for the log.
std::string MaskedForLog(const std::string& reply, const std::vector<std::string_view>& secrets);

template <class Record>
using ParseFn = bool (*)(std::string_view, Record&);

// Fills the record from the outcome and posts it by the rule.
template <PostRule rule, class Record>
void Deliver(const ExchangeOutcome& outcome, std::unique_ptr<Record> record, ParseFn<Record> parse, Destination to) {
  constexpr bool kHasFlag = requires(Record r) { r.transferFailed = true; };
  static_assert(rule != PostRule::kFlagOnFailure || kHasFlag, "the record has no transferFailed to set");
  if (!outcome.completed()) {
    if (rule == PostRule::kOnSuccess) return;
    if constexpr (kHasFlag) record->transferFailed = true;
    // The always-posting requests still read whatever arrived.
    if (rule == PostRule::kAlways) parse(outcome.reply, *record);
    PostToWindow(to.windowClass, to.message, std::move(record));
    return;
  }
  const bool parsed = parse(outcome.reply, *record);
  if constexpr (rule != PostRule::kOnSuccess && kHasFlag) {
    // A reply the parser refuses (a gateway's error page, a body that is no JSON) is no answer
    // either: it must not read as a refusal, nor go unheard.
    if (!parsed) record->transferFailed = true;
  }
  if (parsed || rule != PostRule::kOnSuccess) PostToWindow(to.windowClass, to.message, std::move(record));
}

// Run, then Deliver: the whole Act of most requests.
template <PostRule rule, class Record>
void RunAndPost(const Exchange& exchange, std::unique_ptr<Record> record, ParseFn<Record> parse, Destination to) {
  Deliver<rule>(Run(exchange), std::move(record), parse, to);
}

}  // namespace netreq
