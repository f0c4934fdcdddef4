/*
 * Walks a parsed message body and gathers the text of the elements it knows, in array order.
 */
#include "chat/HistoryMsgBody.h"

#include <cstring>

#include "net/Json.h"

bool JoinHistoryMsgBody(std::string_view body, std::string& text) {
  text.clear();
  rapidjson::Document doc;
  if (!netjson::Parse(body, doc) || !doc.IsArray()) return false;
  for (const netjson::Value& elem : doc.GetArray()) {
    std::string type;
    if (!netjson::GetString(elem, "msgType", type)) continue;
    const char* key = type == "TIMTextElem" ? "text" : type == "TIMFaceElem" ? "data" : nullptr;
    if (key == nullptr) continue;
    const netjson::Value* content = netjson::FindObject(elem, "msgContent");
    // A missing or unreadable content adds nothing and the loop goes on, so true can come with an
    // empty text.
    std::string piece;
    if (content != nullptr && netjson::GetString(*content, key, piece)) text += piece;
  }
  return true;
}
