// A text edit, multi-line by default. "textchanged" on every change (setting the same text
// again sends nothing; code may set text silently), "return" on Enter unless "wantreturn" and
// multi-line; "multiline" false or "password" true make it a single-line field.
// Positions count UTF-16 units.
#pragma once

#include "platform/toolkit/ControlUI.h"

namespace platform {

class CRichEditUI : public CControlUI {
 public:
  CRichEditUI();
  ~CRichEditUI() override;
  std::u16string GetClass() const override { return u"RichEdit"; }
  std::u16string GetText() const override;
  void SetText(const std::u16string& text) override { SetText(text, true); }
  void SetText(const std::u16string& text, bool notify);
  int GetTextLength() const;

  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool IsMultiLine() const { return multiLine_; }
  void SetMultiLine(bool on);
  bool IsPasswordMode() const { return password_; }
  void SetPasswordMode(bool on);
  bool IsWantReturn() const { return wantReturn_; }
  void SetWantReturn(bool on) { wantReturn_ = on; }
  int GetLimitText() const { return maxChar_; }
  void SetLimitText(int count);  // 0 = no limit; longer input is cut

  // Selection [start, end); -1 as end means the end of the text; (-1, -1) puts the caret at the end.
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const;
  void SetSelAll() { SetSel(0, -1); }
  std::u16string GetSelText() const;
  void ReplaceSel(const std::u16string& text);
  // Replaces the selection with `text` in `color` (0xAARRGGBB, alpha not used), gives the
  // paragraph(s) it lands in the start indent (in twips, 15 to a pixel) and puts the caret
  // after it. A single-line field takes the text without colour or indent.
  void InsertText(const std::u16string& text, COLOR color, int startIndentTwips = 0);
  // Colour of the character at `pos` (0 for none or out of range).
  COLOR GetCharColor(int pos) const;
  int GetLineCount() const;
  std::u16string GetTextRange(int start, int end) const;
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  // Vertical scrolling of the text itself.
  void EndDown();

  void SetFocus() override;
  void SetEnabled(bool enabled) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void SetPos(RECT rc) override;
  void Paint(QPainter& painter) override;

  // Toolkit-internal: the hosted Qt editor (a QTextEdit, or a QLineEdit when single-line).
  QWidget* editor() const;

 private:
  struct Impl;
  void Rebuild();
  void EnforceLimit();
  Impl* impl_;
  bool readOnly_ = false;
  bool multiLine_ = true;
  bool password_ = false;
  bool wantReturn_ = true;
  int maxChar_ = 0;
};

}  // namespace platform
