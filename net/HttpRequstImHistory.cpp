// One page of the class group's chat history.
#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

ImHistoryMsgReq::ImHistoryMsgReq(std::string groupId, int pageNumber, int pageCount)
    : m_strGroupId(std::move(groupId)), m_nPageNumber(pageNumber), m_nPageCount(pageCount),
      m_strVmsApi(netreq::Global().m_strVmsApi) {}

void ImHistoryMsgReq::Act() {
  netreq::JsonBody body;
  body.StartObject();
  body.Key("pageNum");
  body.Int(m_nPageNumber);
  body.Key("pageSize");
  body.Int(50);
  body.Key("params");
  body.StartObject();
  body.Key("groupId");
  body.String(m_strGroupId);
  body.Key("orderBy");
  body.String("desc");
  body.EndObject();
  body.EndObject();

  // A later page that cannot be had is reported, so the pane does not show a partial history.
  auto reportLaterPageFailure = [this] {
    if (m_nPageNumber <= 1) return;
    auto failed = std::make_unique<ImHistoryMsgResult>(m_strGroupId, m_nPageNumber, m_nPageCount);
    failed->failed = true;
    netreq::PostToWindow(kLiveMsgWndClass, WM_IM_HISTORY_MSG, std::move(failed));
  };

  std::string reply;
  int res = Post("ImHistoryMsgReq", m_strVmsApi + "im/message/getImMessageHistory", MakeHeaders(true, true),
                 body.Text(), reply);
  if (res != 0) {
    NET_LOG("ImHistoryMsgReq::Act, failed, m_nPageNumber = %d, groupId = %s, result = %s", m_nPageNumber,
            m_strGroupId.c_str(), reply.c_str());
    reportLaterPageFailure();
    return;
  }
  NET_LOG("ImHistoryMsgReq::Act, m_nPageNumber = %d, groupId = %s, result = %s", m_nPageNumber, m_strGroupId.c_str(),
          reply.c_str());
  auto record = std::make_unique<ImHistoryMsgResult>(m_strGroupId, m_nPageNumber, m_nPageCount);
  if (!ParseImHistoryReply(reply, *record)) {
    reportLaterPageFailure();
    return;
  }
  netreq::PostToWindow(kLiveMsgWndClass, WM_IM_HISTORY_MSG, std::move(record));
}
