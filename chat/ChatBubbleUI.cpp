#include "chat/ChatBubbleUI.h"

#include "app/PathUtil.h"
#include "chat/FaceCallback.h"
#include "chat/RichEditUtil.h"

using namespace platform;

namespace {

constexpr COLORREF kNameColor = 0x7CC232;  // the green of the program's buttons (a Windows colour value)
constexpr COLORREF kTextColor = 0xFFFFFF;
constexpr int kFaceSize = 24;
constexpr int kNameGapIndentTwips = 100;

}  // namespace

CChatBubbleUI::CChatBubbleUI(HWND host, std::u16string shownName, BubbleLayout layout)
    : m_hHost(host), m_strName(std::move(shownName)), m_layout(std::move(layout)) {
  ApplyAttributeList(u"inset=\"10,8,10,8\" bkimage=\"file='image\\black.png' fade='128'\" borderround=\"4,4\"");
  SetFixedHeight(m_layout.fixedHeight);
  if (m_layout.fixedWidth > 0) SetFixedWidth(m_layout.fixedWidth);
}

CRichEditUI* CChatBubbleUI::Edit() {
  if (m_pEdit != nullptr) return m_pEdit;
  m_pEdit = new CRichEditUI;
  m_pEdit->ApplyAttributeList(u"textcolor=\"0xffffffff\" readonly=\"true\" font=\"0\" vscrollbar=\"false\"");
  Add(m_pEdit);
  InstallFaceCallback(m_pEdit, m_hHost);  // without it the bubble still shows its faces
  ITextServices* ts = m_pEdit->GetTextServices();
  ITextHost* host = m_pEdit->GetTextHost();
  RichEdit_SetSel(ts, -1, -1);
  RichEdit_InsertText(ts, m_strName, kNameColor, 0);
  RichEdit_InsertText(ts, u"  ", kNameColor, kNameGapIndentTwips);
  for (const BubblePiece& piece : m_layout.pieces) {
    // A face that cannot be drawn (its picture missing) shows its code.
    if (!piece.isFace) RichEdit_InsertText(ts, piece.text, kTextColor, 0);
    else if (!RichEdit_InsertFace(ts, host, GetEmojiDir() + piece.face.file, piece.face.faceId, piece.face.imageIndex, kFaceSize))
      RichEdit_InsertText(ts, piece.face.code, kTextColor, 0);
  }
  RichEdit_SetSel(ts, 0, 0);  // a bubble that wraps more than measured shows its start, the name
  m_layout.pieces.clear();  // in the edit now
  return m_pEdit;
}

void CChatBubbleUI::SetPos(RECT rc) {
  Edit();
  CVerticalLayoutUI::SetPos(rc);
}
