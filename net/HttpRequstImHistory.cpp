// One page of the class group's chat history.
#include <string>

#include "net/Exchange.h"
#include "net/HttpRequst.h"
#include "net/ReplyParsers.h"
#include "net/RequestSupport.h"

ImHistoryMsgReq::ImHistoryMsgReq(RequestContext context, std::string groupId, int pageNumber, int pageCount)
    : CRestRequest(std::move(context)), m_strGroupId(std::move(groupId)), m_nPageNumber(pageNumber),
      m_nPageCount(pageCount) {}

// The total page count is not sent; it only travels in the result record, so that the receiving
// window can relate this page to the whole.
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

  // Built once because both log lines need it: the result line and the failure line name the same
  // page and group.
  const std::string page = "m_nPageNumber = " + std::to_string(m_nPageNumber) + ", groupId = " + m_strGroupId;
  netreq::Exchange ex;
  ex.name = "ImHistoryMsgReq";
  ex.url = m_context.vmsApi + "im/message/getImMessageHistory";
  ex.headers = MakeHeaders(true, true);
  ex.body = body.Text();
  ex.resultLine = "ImHistoryMsgReq::Act, " + page + ", result = ";
  ex.failedLine = "ImHistoryMsgReq::Act, failed, " + page + ", result = ";
  netreq::ExchangeOutcome out = netreq::Run(ex);

  auto record = std::make_unique<ImHistoryMsgResult>(m_strGroupId, m_nPageNumber, m_nPageCount);
  // The transfer is checked first, so the parser only sees the reply of a completed one. When page
  // 1 fails, neither branch posts a message.
  if (out.completed() && ParseImHistoryReply(out.reply, *record)) {
    netreq::PostToWindow(kLiveMsgWndClass, WM_IM_HISTORY_MSG, std::move(record));
  } else if (m_nPageNumber > 1) {
    // A later page that cannot be had is reported, so the pane does not show a partial history.
    auto failed = std::make_unique<ImHistoryMsgResult>(m_strGroupId, m_nPageNumber, m_nPageCount);
    // Set on a fresh record, because the parser may already have filled part of the first one
    // before it gave up.
    failed->failed = true;
    netreq::PostToWindow(kLiveMsgWndClass, WM_IM_HISTORY_MSG, std::move(failed));
  }
}
