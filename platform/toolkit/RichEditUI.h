// A text edit, multi-line by default. "textchanged" on every change of the text (setting the
// same text again sends nothing; code may set text silently; formats alone send nothing),
// "return" on Enter unless "wantreturn" and multi-line; "multiline" false makes it a single line
// without wrap, "password" true a masked single-line field (which holds no objects).
//
// Every edit but a password field is a text document that holds objects (faces, pictures) as
// one object character (U+FFFC) each: see RichEditOle.h for its text services, objects and OLE
// callback. Positions count UTF-16 units, an object one. Copy and cut put the selection on the
// clipboard as plain text (objects left out) and, when it holds objects, as tagged text
// ("/" doubled, a face /f["id"], a picture /c["file"]). A paste (keys, Paste(), WM_PASTE,
// EM_PASTESPECIAL) goes to the OLE callback when one is installed, which may take it.
#pragma once

#include "platform/toolkit/ControlUI.h"
#include "platform/toolkit/RichEditOle.h"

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
  // Pixel height of the font of the character at `pos` (0 for none).
  int GetCharPixelSize(int pos) const;
  // Start indent of the paragraph holding `pos`, in twips.
  int GetParagraphIndent(int pos) const;
  int GetLineCount() const;
  std::u16string GetTextRange(int start, int end) const;
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  // SEL_EMPTY, or SEL_TEXT / SEL_OBJECT with SEL_MULTICHAR / SEL_MULTIOBJECT.
  unsigned GetSelectionType() const;

  // The edit's text services (rich-edit messages), its host and its objects; they live as long
  // as the control.
  ITextServices* GetTextServices();
  ITextHost* GetTextHost();
  IRichEditOle* GetRichEditOle();
  // Kept with a reference (null removes it); also EM_SETOLECALLBACK.
  void SetOleCallback(IRichEditOleCallback* callback);
  IRichEditOleCallback* GetOleCallback() const;
  int GetObjectCount() const;
  // Height in pixels of the laid-out content at the edit's current width.
  int GetContentHeight() const;
  // Vertical scrolling of the text itself.
  void EndDown();

  void SetFocus() override;
  void SetEnabled(bool enabled) override;
  void SetAttribute(std::u16string_view name, std::u16string_view value) override;
  void SetPos(RECT rc) override;
  void Paint(QPainter& painter) override;

  // Toolkit-internal: the hosted Qt editor (a RichTextEditor, or a QLineEdit for a password).
  QWidget* editor() const;

 private:
  friend class RichEditServices;
  struct Impl;
  void Rebuild();
  void EnforceLimit();
  // Changes made while silent send no "textchanged"; gives the previous state.
  bool SetSilent(bool silent);
  Impl* impl_;
  bool readOnly_ = false;
  bool multiLine_ = true;
  bool password_ = false;
  bool wantReturn_ = true;
  int maxChar_ = 0;
};

}  // namespace platform
