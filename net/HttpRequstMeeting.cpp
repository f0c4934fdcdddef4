// Class list, can-join check, guest meeting number, IM group, log registration.
#include <string>

#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

namespace {

constexpr int kMeetingListAttempts = 3;

// The class list with the meeting accounts masked, also when the reply does not parse.
std::string MaskMeetingAccounts(const std::string& reply) {
  return MaskJsonMember(MaskJsonMember(reply, "zoomEmail"), "zoomPwd");
}

std::string Decimal(uint64_t value) { return std::to_string(value); }

}  // namespace

MeetingListReq::MeetingListReq(int pageNumber, int pageCount)
    : m_nPageNumber(pageNumber), m_nPageCount(pageCount),
      m_strBusinessGatewayApi(netreq::Global().m_strBusinessGatewayApi) {}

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
  const std::string text = body.Text();
  const std::string url = m_strBusinessGatewayApi + "video/launch/list";
  const HttpHeaderMap headers = MakeHeaders(true, false);

  // A later page that cannot be had is still reported, so the list shows its error page
  // instead of the pages before it.
  auto reportLaterPageFailure = [this] {
    if (m_nPageNumber > 1) {
      netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_LIST,
                           std::make_unique<MeetingListResult>(m_nPageNumber, m_nPageCount));
    }
  };

  std::string reply;
  std::unique_ptr<MeetingListResult> record;
  for (int attempt = 0; attempt < kMeetingListAttempts; ++attempt) {
    reply.clear();
    int res = Post("MeetingListReq", url, headers, text, reply);
    if (res != 0) {
      NET_LOG("MeetingListReq::Act, failed for http post failed! result = %s", MaskMeetingAccounts(reply).c_str());
      reportLaterPageFailure();
      return;
    }
    record = std::make_unique<MeetingListResult>(m_nPageNumber, m_nPageCount);
    if (!ParseMeetingListReply(reply, *record)) {
      NET_LOG("MeetingListReq::Act, result = %s", MaskMeetingAccounts(reply).c_str());
      reportLaterPageFailure();
      return;
    }
    if (record->code == 0) break;
  }
  NET_LOG("MeetingListReq::Act, result = %s", MaskMeetingAccounts(reply).c_str());
  netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_LIST, std::move(record));
}

MeetingStartReq::MeetingStartReq(int64_t meetingNumber, std::string zoomEmail, std::string zoomPwd,
                                 std::string busId, int32_t businessId)
    : m_nMeetingNumber(meetingNumber), m_strZoomEmail(std::move(zoomEmail)), m_strZoomPwd(std::move(zoomPwd)),
      m_strBusId(std::move(busId)), m_nBusinessId(businessId),
      m_strBusinessGatewayApi(netreq::Global().m_strBusinessGatewayApi) {}

void MeetingStartReq::Act() {
  std::string url = m_strBusinessGatewayApi + "video/canJoin/" + EncodePathSegment(m_strBusId) + "/" +
                    Decimal(static_cast<uint32_t>(m_nBusinessId));
  auto record = std::make_unique<MeetingStartResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->zoomEmail = m_strZoomEmail;
  record->zoomPwd = m_strZoomPwd;
  record->busId = m_strBusId;
  record->businessId = m_nBusinessId;
  std::string reply;
  int res = Get("MeetingStartReq", url, MakeHeaders(true, false), reply);
  if (res != 0) {
    NET_LOG("MeetingStartReq::Act, error for http get failed! result = %s", reply.c_str());
    record->transferFailed = true;
    netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_START, std::move(record));
    return;
  }
  NET_LOG("MeetingStartReq::Act, result = %s", reply.c_str());
  if (ParseMeetingStartReply(reply, *record)) {
    netreq::PostToWindow(kMeetingListWndClass, WM_MEETING_START, std::move(record));
  }
}

MeetingIDFromSaasReq::MeetingIDFromSaasReq(int64_t meetingNumber, std::u16string displayName)
    : m_nMeetingNumber(meetingNumber), m_strDisplayName(std::move(displayName)),
      m_strBusinessGatewayApi(netreq::Global().m_strBusinessGatewayApi) {}

void MeetingIDFromSaasReq::Act() {
  std::string url = m_strBusinessGatewayApi + "video/get/mettingnumb/" + Decimal(static_cast<uint64_t>(m_nMeetingNumber));
  std::string reply;
  int res = Get("MeetingIDFromSaasReq", url, MakeHeaders(true, false), reply);
  if (res != 0) {
    NET_LOG("MeetingIDFromSaasReq::Act, error for http get failed! result = %s", reply.c_str());
    return;
  }
  NET_LOG("MeetingIDFromSaasReq::Act, result = %s", reply.c_str());
  auto record = std::make_unique<MeetingIDFromSaasResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->displayName = m_strDisplayName;
  if (ParseMeetingIDFromSaasReply(reply, *record)) {
    netreq::PostToWindow(kGuestJoinWndClass, WM_MEETING_ID_FROM_SAAS, std::move(record));
  }
}

ImGroupIDReq::ImGroupIDReq(int64_t meetingNumber, std::u16string displayName, std::string busId, int32_t businessId,
                           std::string zoomEmail, std::string zoomPwd)
    : m_nMeetingNumber(meetingNumber), m_strDisplayName(std::move(displayName)), m_strZoomEmail(std::move(zoomEmail)),
      m_strZoomPwd(std::move(zoomPwd)), m_strBusId(std::move(busId)), m_nBusinessId(businessId),
      m_strVmsApi(netreq::Global().m_strVmsApi) {}

void ImGroupIDReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("busId");
  body.String(m_strBusId);
  body.Key("businessId");
  body.Uint(static_cast<uint32_t>(m_nBusinessId));
  body.EndObject();

  auto record = std::make_unique<ImGroupIDResult>();
  record->meetingNumber = m_nMeetingNumber;
  record->displayName = m_strDisplayName;
  record->busId = m_strBusId;
  record->businessId = m_nBusinessId;
  record->zoomEmail = m_strZoomEmail;
  record->zoomPwd = m_strZoomPwd;
  // A guest join carries the guest's name; a class started from the list does not.
  const bool guest = !m_strDisplayName.empty();
  auto post = [guest](std::unique_ptr<ImGroupIDResult> r) {
    if (guest) {
      netreq::PostToWindow(kGuestJoinWndClass, WM_GUEST_IM_GROUP_ID, std::move(r));
    } else {
      netreq::PostToWindow(kMeetingListWndClass, WM_IM_GROUP_ID, std::move(r));
    }
  };

  std::string reply;
  int res = Post("ImGroupIDReq", m_strVmsApi + "im/get/index", MakeHeaders(true, false), body.Text(), reply);
  if (res != 0) {
    NET_LOG("ImGroupIDReq::Act, error for http post failed! result = %s", reply.c_str());
    record->transferFailed = true;
    post(std::move(record));
    return;
  }
  NET_LOG("ImGroupIDReq::Act, result = %s", reply.c_str());
  if (ParseImGroupIDReply(reply, *record)) post(std::move(record));
}

LogSaveReq::LogSaveReq(std::string url)
    : m_strUrl(std::move(url)), m_strCmsApi(netreq::Global().m_strCmsApi),
      m_strCompanyId(netreq::Global().m_strCompanyId) {}

void LogSaveReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  for (auto [key, value] : {std::pair<std::string_view, std::string_view>{"companyId", m_strCompanyId},
                            {"description", "tovana_logs"},
                            {"name", "tovana_logs"},
                            {"type", "PC"},
                            {"url", m_strUrl},
                            {"version", "1.0.0.0"}}) {
    body.Key(key);
    body.String(value);
  }
  body.EndObject();
  std::string reply;
  int res = Post("LogSaveReq", m_strCmsApi + "clientlogs/save", MakeHeaders(true, false), body.Text(), reply);
  if (res != 0) {
    NET_LOG("LogSaveReq::Act, error for http post failed, result = %s", reply.c_str());
    return;
  }
  auto record = std::make_unique<LogSaveResult>();
  if (ParseLogSaveReply(reply, *record)) netreq::PostToWindow(kMeetingListWndClass, WM_LOG_SAVE, std::move(record));
}
