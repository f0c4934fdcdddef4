// The body of a chat history message ("msgBody"): a JSON array of elements, each an object with
// "msgType" and "msgContent"; "TIMTextElem" carries "msgContent"."text", "TIMFaceElem" a face
// code in "msgContent"."data". Everything else is ignored.
#pragma once

#include <string>
#include <string_view>

// The pieces joined in order (UTF-8). False when the body does not parse or is no array.
bool JoinHistoryMsgBody(std::string_view body, std::string& text);
