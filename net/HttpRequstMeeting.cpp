// Class list, can-join check, guest meeting number, IM group, log registration.
#include <string>

#include "net/Exchange.h"
#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

using netreq::PostRule;

namespace {

// Counts all tries including the first, so a list is asked for at most three times.
constexpr int kMeetingListAttempts = 3;

// Takes an unsigned value, so callers cast their signed ids first. A businessId of -1 cast to
// uint32_t is written as 4294967295, without a minus sign in the URL.
std::string Decimal(uint64_t value) { return std::to_string(value); }

// The body and the secrets are left for the caller to fill in afterwards. An empty result line is
// passed by requests that log the reply themselves or not at all.
netreq::Exchange MakeExchange(const char* name, netreq::Method method, std::string url, HttpHeaderMap headers,
                              std::string resultLine, std::string failedLine) {
  netreq::Exchange ex;
  ex.name = name;
  ex.method = method;
  ex.url = std::move(url);
  ex.headers = std::move(headers);
  ex.resultLine = std::move(resultLine);
  ex.failedLine = std::move(failedLine);
  return ex;
}

}  // namespace

// The page count and the load value are not part of the request. They are kept only to be handed
// back in the result, where the window can match the answer to what it asked for.
MeetingListReq::MeetingListReq(RequestContext context, int pageNumber, int pageCount, uint32_t load)
    : CRestRequest(std::move(context)), m_nPageNumber(pageNumber), m_nPageCount(pageCount), m_nLoad(load) {}

void MeetingListReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("pageSize");
  body.String("50");
  body.Key("pageNum");
  body.String(std::to_string(m_nPageNumber));
  body.Key("params");
  body.StartObject();
  body.Key("businessId");
  body.String("9");
  body.EndObject();
  body.EndObject();
  // The result line is written once, with the last attempt's reply (below).
  netreq::Exchange ex = MakeExchange("MeetingListReq", netreq::Method::kPost,
                                     m_context.businessGatewayApi + "video/launch/list", MakeHeaders(true, false), "",
                                     "MeetingListReq::Act, failed for http post failed! result = ");
  ex.body = body.Text();
  // The meeting accounts are masked, also when the reply does not parse.
  ex.secrets = {"zoomEmail", "zoomPwd"};
  auto logResult = [&ex](const std::string& reply) {
    NET_LOG("MeetingListReq::Act, result = %s", netreq::MaskedForLog(reply, ex.secrets).c_str());
  };

  // A page that cannot be had (a failed transfer, a reply that does not parse) is still
  // reported, so the list shows its error page instead of staying blank or keeping the pages
  // before it.
  auto reportFailure = [this] {
    netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_LIST,
                         std::make_unique<MeetingListResult>(m_nPageNumber, m_nPageCount, m_nLoad));
  };

  netreq::ExchangeOutcome out;
  std::unique_ptr<MeetingListResult> record;
  for (int attempt = 0; attempt < kMeetingListAttempts; ++attempt) {
    out = netreq::Run(ex);
    if (!out.completed()) {
      reportFailure();
      return;
    }
    record = std::make_unique<MeetingListResult>(m_nPageNumber, m_nPageCount, m_nLoad);
    if (!ParseMeetingListReply(out.reply, *record)) {
      logResult(out.reply);
      reportFailure();
      return;
    }
    if (record->code == 0) break;
  }
  logResult(out.reply);
  netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_LIST, std::move(record));
}

MeetingStartReq::MeetingStartReq(RequestContext context, int64_t meetingNumber, std::string zoomEmail,
                                 std::string zoomPwd, std::string busId, int32_t businessId)
    : CRestRequest(std::move(context)), m_nMeetingNumber(meetingNumber), m_strZoomEmail(std::move(zoomEmail)),
      m_strZoomPwd(std::move(zoomPwd)), m_strBusId(std::move(busId)), m_nBusinessId(businessId) {}

// The account, the meeting number and the ids are copied into the record before the call. Only the
// two ids reach the server; the rest travels along so that the window can start the meeting from
// the record alone.
void MeetingStartReq::Act() {
  auto record = std::make_unique<MeetingStartResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->zoomEmail = m_strZoomEmail;
  record->zoomPwd = m_strZoomPwd;
  record->busId = m_strBusId;
  record->businessId = m_nBusinessId;
  // Only the busId is free text and needs escaping: "a/b" with businessId 9 ends the URL in
  // "video/canJoin/a%2Fb/9". Unescaped, its slash would add a path level.
  netreq::Exchange ex = MakeExchange(
      "MeetingStartReq", netreq::Method::kGet,
      m_context.businessGatewayApi + "video/canJoin/" + EncodePathSegment(m_strBusId) + "/" +
          Decimal(static_cast<uint32_t>(m_nBusinessId)),
      MakeHeaders(true, false), "MeetingStartReq::Act, result = ", "MeetingStartReq::Act, error for http get failed! result = ");
  netreq::RunAndPost<PostRule::kFlagOnFailure>(ex, std::move(record), ParseMeetingStartReply,
                                               {kMeetingListWndClass, WM_MEETING_START});
}

MeetingIDFromSaasReq::MeetingIDFromSaasReq(RequestContext context, int64_t meetingNumber, std::u16string displayName)
    : CRestRequest(std::move(context)), m_nMeetingNumber(meetingNumber), m_strDisplayName(std::move(displayName)) {}

void MeetingIDFromSaasReq::Act() {
  auto record = std::make_unique<MeetingIDFromSaasResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->displayName = m_strDisplayName;
  netreq::Exchange ex = MakeExchange(
      "MeetingIDFromSaasReq", netreq::Method::kGet,
      m_context.businessGatewayApi + "video/get/mettingnumb/" + Decimal(static_cast<uint64_t>(m_nMeetingNumber)),
      MakeHeaders(true, false), "MeetingIDFromSaasReq::Act, result = ",
      "MeetingIDFromSaasReq::Act, error for http get failed! result = ");
  netreq::RunAndPost<PostRule::kFlagOnFailure>(ex, std::move(record), ParseMeetingIDFromSaasReply,
                                           {kGuestJoinWndClass, WM_MEETING_ID_FROM_SAAS});
}

ImGroupIDReq::ImGroupIDReq(RequestContext context, int64_t meetingNumber, std::u16string displayName,
                           std::string busId, int32_t businessId, std::string zoomEmail, std::string zoomPwd)
    : CRestRequest(std::move(context)), m_nMeetingNumber(meetingNumber), m_strDisplayName(std::move(displayName)),
      m_strZoomEmail(std::move(zoomEmail)), m_strZoomPwd(std::move(zoomPwd)), m_strBusId(std::move(busId)),
      m_nBusinessId(businessId) {}

void ImGroupIDReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("busId");
  body.String(m_strBusId);
  body.Key("businessId");
  // Written as an unsigned number, the same cast as in the can-join URL, so both requests give the
  // server the same value for one businessId.
  body.Uint(static_cast<uint32_t>(m_nBusinessId));
  body.EndObject();

  // These fields are filled from the request, not from the reply, so the receiver can go on with
  // the join without keeping its own copy.
  auto record = std::make_unique<ImGroupIDResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->displayName = m_strDisplayName;
  record->busId = m_strBusId;
  record->businessId = m_nBusinessId;
  record->zoomEmail = m_strZoomEmail;
  record->zoomPwd = m_strZoomPwd;
  // A guest join carries the guest's name; a class started from the list does not.
  const netreq::Destination to = m_strDisplayName.empty()
                                     ? netreq::Destination{kMeetingListWndClass, WM_IM_GROUP_ID}
                                     : netreq::Destination{kGuestJoinWndClass, WM_GUEST_IM_GROUP_ID};
  netreq::Exchange ex = MakeExchange("ImGroupIDReq", netreq::Method::kPost, m_context.vmsApi + "im/get/index",
                                     MakeHeaders(true, false), "ImGroupIDReq::Act, result = ",
                                     "ImGroupIDReq::Act, error for http post failed! result = ");
  ex.body = body.Text();
  // The destination was fixed before the run, so a success and a flagged failure go to the same
  // window with the same message.
  netreq::RunAndPost<PostRule::kFlagOnFailure>(ex, std::move(record), ParseImGroupIDReply, to);
}

LogSaveReq::LogSaveReq(RequestContext context, std::string url)
    : CRestRequest(std::move(context)), m_strUrl(std::move(url)) {}

// Registers the address of a log in the company's name; the address and the company id are the
// only values that vary.
void LogSaveReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  // The first pair names its type because the list's element type is deduced from it; the bare
  // braces after it could not supply one. The views point at literals and at members of this
  // request, which outlive the loop.
  for (auto [key, value] : {std::pair<std::string_view, std::string_view>{"companyId", m_context.companyId},
                            {"description", "tovana_logs"},
                            {"name", "tovana_logs"},
                            {"type", "PC"},
                            {"url", m_strUrl},
                            {"version", "1.0.0.0"}}) {
    body.Key(key);
    body.String(value);
  }
  body.EndObject();
  // The reply is not logged, only a failed transfer.
  netreq::Exchange ex = MakeExchange("LogSaveReq", netreq::Method::kPost, m_context.cmsApi + "clientlogs/save",
                                     MakeHeaders(true, false), "",
                                     "LogSaveReq::Act, error for http post failed, result = ");
  ex.body = body.Text();
  netreq::RunAndPost<PostRule::kOnSuccess>(ex, std::make_unique<LogSaveResult>(), ParseLogSaveReply,
                                           {kMeetingListWndClass, WM_LOG_SAVE});
}
