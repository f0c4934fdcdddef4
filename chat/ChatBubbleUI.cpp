#include "chat/ChatBubbleUI.h"

#include "app/Log.h"
#include "chat/ChatEditSeam.h"

using namespace platform;

namespace {

constexpr COLOR kNameColor = 0xFF32C27C;  // the green of the program's buttons
constexpr COLOR kTextColor = 0xFFFFFFFF;
constexpr int kFaceSize = 24;
constexpr int kNameGapIndentTwips = 100;

}  // namespace

CChatBubbleUI::CChatBubbleUI(std::u16string shownName, BubbleLayout layout)
    : m_strName(std::move(shownName)), m_layout(std::move(layout)) {
  ApplyAttributeList(u"inset=\"10,8,10,8\" bkimage=\"file='image\\black.png' fade='128'\" borderround=\"4,4\"");
  SetFixedHeight(m_layout.fixedHeight);
  if (m_layout.fixedWidth > 0) SetFixedWidth(m_layout.fixedWidth);
}

CRichEditUI* CChatBubbleUI::Edit() {
  if (m_pEdit != nullptr) return m_pEdit;
  m_pEdit = new CRichEditUI;
  m_pEdit->ApplyAttributeList(u"textcolor=\"0xffffffff\" readonly=\"true\" font=\"0\" vscrollbar=\"false\"");
  Add(m_pEdit);
  m_pEdit->SetSel(-1, -1);
  ChatEdit_InsertRun(m_pEdit, m_strName, kNameColor, 0);
  ChatEdit_InsertRun(m_pEdit, u"  ", kNameColor, kNameGapIndentTwips);
  for (const BubblePiece& piece : m_layout.pieces) {
    if (piece.isFace) ChatEdit_InsertFace(m_pEdit, piece.face, kFaceSize);
    else ChatEdit_InsertRun(m_pEdit, piece.text, kTextColor, 0);
  }
  m_pEdit->SetSel(0, 0);  // a bubble that wraps more than measured shows its start, the name
  m_layout.pieces.clear();  // in the edit now
  return m_pEdit;
}

void CChatBubbleUI::SetPos(RECT rc) {
  Edit();
  CVerticalLayoutUI::SetPos(rc);
}
