/*
 * Answers the rich edit messages and the OLE object calls for one control by translating them to
 * the control's own methods and to Qt's text cursor. TxSendMessage is the entry for messages and
 * passes format requests to the private format methods, which convert between twips and pixels and
 * between colour layouts. Objects live in the text as one replacement character whose format
 * carries their data: InsertObject writes that character, and GetObject builds a new object from
 * it. Work that needs the Qt editor asks Editor() first, as it may be null.
 */
#include "platform/toolkit/internal/RichEditServices.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/PaintManagerUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowImplBase.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/QtConversions.h"
#include "platform/toolkit/internal/RichTextEditor.h"

namespace platform {

// Only checks the pointer; the flag has no effect.
HRESULT OleSetContainedObject(IOleObject* object, bool) { return object != nullptr ? S_OK : E_INVALIDARG; }

// Null when the control's editor is not a RichTextEditor, so the result has to be checked before
// use.
RichTextEditor* RichEditServices::Editor() const { return dynamic_cast<RichTextEditor*>(edit_->editor()); }

// `result` is written only when the switch is left by a break. A rejected argument or an unknown
// message returns early and leaves it untouched, while a failed format call still stores 0.
HRESULT RichEditServices::TxSendMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  HRESULT hr = S_OK;
  switch (msg) {
    case WM_GETTEXTLENGTH:
      r = edit_->GetTextLength();
      break;
    case EM_EXGETSEL: {
      auto* range = reinterpret_cast<CHARRANGE*>(lParam);
      if (range == nullptr) return E_INVALIDARG;
      int s = 0, e = 0;
      edit_->GetSel(s, e);
      range->cpMin = s;
      range->cpMax = e;
      break;
    }
    case EM_EXSETSEL: {
      auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
      if (range == nullptr) return E_INVALIDARG;
      edit_->SetSel(static_cast<int>(range->cpMin), static_cast<int>(range->cpMax));
      // The selection is read back, so the answer is the end the control really took and not the
      // one requested.
      int s = 0, e = 0;
      edit_->GetSel(s, e);
      r = e;
      break;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      // Null text counts as empty, which deletes the selection.
      const std::u16string t = text != nullptr ? std::u16string(text) : std::u16string();
      RichTextEditor* e = Editor();
      if (e != nullptr && wParam == 0) {
        // Not undoable: the change is made outside the undo history, which it ends.
        e->document()->setUndoRedoEnabled(false);
        edit_->ReplaceSel(t);
        e->document()->setUndoRedoEnabled(true);
      } else {
        edit_->ReplaceSel(t);
      }
      break;
    }
    // The message carries no buffer size: the caller must provide room for the range plus a
    // terminating zero. With 10 characters, {2, -1} runs to the end and copies 8 plus the zero,
    // answering 8; {7, 3} gives an empty string and 0.
    case EM_GETTEXTRANGE: {
      auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
      if (range == nullptr || range->lpstrText == nullptr) return E_INVALIDARG;
      const int len = edit_->GetTextLength();
      int from = std::clamp(static_cast<int>(range->chrg.cpMin), 0, len);
      int to = range->chrg.cpMax < 0 ? len : std::clamp(static_cast<int>(range->chrg.cpMax), 0, len);
      const std::u16string t = to > from ? edit_->GetTextRange(from, to) : std::u16string();
      std::copy(t.begin(), t.end(), range->lpstrText);
      range->lpstrText[t.size()] = 0;
      r = static_cast<LRESULT>(t.size());
      break;
    }
    case EM_GETCHARFORMAT:
      hr = GetCharFormat(reinterpret_cast<CHARFORMAT2W*>(lParam));
      break;
    case EM_SETCHARFORMAT:
      hr = SetCharFormat(reinterpret_cast<const CHARFORMAT2W*>(lParam));
      r = SUCCEEDED(hr) ? 1 : 0;
      break;
    case EM_SETPARAFORMAT:
      hr = SetParaFormat(reinterpret_cast<const PARAFORMAT2*>(lParam));
      r = SUCCEEDED(hr) ? 1 : 0;
      break;
    case EM_GETOLEINTERFACE: {
      auto** out = reinterpret_cast<IRichEditOle**>(lParam);
      // The interface is this object itself, owned by the control. AddRef and Release do nothing,
      // so the pointer must not be used after the control is gone.
      if (out == nullptr) return E_INVALIDARG;
      *out = Editor() != nullptr ? static_cast<IRichEditOle*>(this) : nullptr;
      r = *out != nullptr ? 1 : 0;
      break;
    }
    case EM_SETOLECALLBACK:
      edit_->SetOleCallback(reinterpret_cast<IRichEditOleCallback*>(lParam));
      r = 1;
      break;
    case EM_SELECTIONTYPE:
      r = static_cast<LRESULT>(edit_->GetSelectionType());
      break;
    case WM_COPY:
      edit_->Copy();
      break;
    case WM_CUT:
      edit_->Cut();
      break;
    case WM_PASTE:
      edit_->Paste();
      break;
    case EM_PASTESPECIAL:
      if (wParam != CF_TEXT && wParam != CF_UNICODETEXT && wParam != 0) return E_INVALIDARG;
      edit_->Paste();
      break;
    default:
      return E_NOTIMPL;
  }
  if (result != nullptr) *result = r;
  return hr;
}

// The mask is set to the full list whatever the caller asked for. A selection with mixed formats
// is described by its first character alone; the mask does not show the difference.
HRESULT RichEditServices::GetCharFormat(CHARFORMAT2W* format) {
  RichTextEditor* e = Editor();
  if (format == nullptr) return E_INVALIDARG;
  if (e == nullptr) return E_FAIL;
  QTextCursor c = e->textCursor();
  // A cursor's charFormat is that of the character before it. For a selection from 4 to 9 the
  // cursor goes to 5 and so reports character 4.
  if (c.hasSelection()) c.setPosition(c.selectionStart() + 1);  // the first selected character's
  const QTextCharFormat f = c.charFormat();
  // Attributes that the text does not set itself come from the editor's font.
  const QFont font = f.font().resolve(e->font());
  format->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_FACE | CFM_COLOR | CFM_SIZE;
  format->dwEffects = (font.bold() ? CFE_BOLD : 0) | (font.italic() ? CFE_ITALIC : 0) |
                      (font.underline() ? CFE_UNDERLINE : 0) | (font.strikeOut() ? CFE_STRIKEOUT : 0) |
                      (f.isAnchor() ? CFE_LINK : 0) | (f.hasProperty(QTextFormat::ForegroundBrush) ? 0 : CFE_AUTOCOLOR);
  // pixelSize is -1 for a font set in points, which is then converted at 96 dpi: 10 pt is 13.33,
  // rounded to 13 px. Heights go out in twips, 15 to a pixel, so 13 px becomes 195.
  const int px = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
  format->yHeight = px * 15;
  // Text without its own colour reports the palette's colour, together with CFE_AUTOCOLOR above.
  const QColor color = f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : e->palette().text().color();
  format->crTextColor = ColorRefFromColor(FromQColor(color));
  // Cut to 31 units to leave room for the terminating zero in the face name array.
  const std::u16string family = FromQt(font.family()).substr(0, 31);
  std::fill(std::begin(format->szFaceName), std::end(format->szFaceName), u'\0');
  std::copy(family.begin(), family.end(), format->szFaceName);
  return S_OK;
}

// Only attributes named in dwMask enter `f`; merging it leaves the others as they were.
HRESULT RichEditServices::SetCharFormat(const CHARFORMAT2W* format) {
  RichTextEditor* e = Editor();
  if (format == nullptr) return E_INVALIDARG;
  if (e == nullptr) return E_FAIL;
  QTextCharFormat f;
  const std::uint32_t m = format->dwMask;
  const std::uint32_t fx = format->dwEffects;
  if (m & CFM_FACE) {
    // The search stops at the array's end, so a name that fills the array without a zero is still
    // read within bounds.
    std::u16string face(format->szFaceName, std::find(std::begin(format->szFaceName), std::end(format->szFaceName), u'\0'));
    // The name goes through ToQFont so that it resolves as the skins' fonts do. The 12 only
    // completes the FontSpec; just the family is used.
    f.setFontFamilies({ToQFont(FontSpec{face, 12}).family()});
  }
  // Twips to pixels: 195 gives 13. A height below 15 would give 0, which is no valid pixel size,
  // so 1 is the least.
  if (m & CFM_SIZE) f.setProperty(QTextFormat::FontPixelSize, static_cast<int>(std::max<long>(1, format->yHeight / 15)));
  if (m & CFM_BOLD) f.setFontWeight((fx & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) f.setFontItalic((fx & CFE_ITALIC) != 0);
  if (m & CFM_UNDERLINE) f.setFontUnderline((fx & CFE_UNDERLINE) != 0);
  if (m & CFM_STRIKEOUT) f.setFontStrikeOut((fx & CFE_STRIKEOUT) != 0);
  if (m & CFM_LINK) f.setAnchor((fx & CFE_LINK) != 0);
  bool autoColor = false;
  if (m & CFM_COLOR) {
    if (fx & CFE_AUTOCOLOR) autoColor = true;
    else f.setForeground(ToQColor(ColorFromColorRef(format->crTextColor)));
  }
  // The former state is kept and put back at the end, so a caller that had already silenced the
  // control stays silenced.
  bool was = edit_->SetSilent(true);
  QTextCursor c = e->textCursor();
  if (c.hasSelection()) {
    // Objects keep their own format: only the text around them takes the new one.
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    // The selection is cut into runs between objects. For 0 to 10 with an object at 4, the runs
    // are 0 to 4 and 5 to 10; neighbouring objects give empty runs, which apply skips.
    int runStart = from;
    auto apply = [&](int a, int b) {
      if (b <= a) return;
      QTextCursor part(e->document());
      part.setPosition(a);
      part.setPosition(b, QTextCursor::KeepAnchor);
      if (autoColor) {
        part.mergeCharFormat(f);
        // mergeCharFormat cannot remove a property: set each fragment's format without it.
        for (int p = a; p < b;) {
          // Goes one character at a time because each may have a different format; setting one
          // format over the whole run would erase those differences.
          QTextCursor one(e->document());
          one.setPosition(p);
          one.setPosition(p + 1, QTextCursor::KeepAnchor);
          QTextCharFormat cf = one.charFormat();
          cf.clearForeground();
          one.setCharFormat(cf);
          ++p;
        }
      } else {
        part.mergeCharFormat(f);
      }
    };
    for (int p = from; p < to; ++p) {
      if (!e->ObjectAt(p, nullptr)) continue;
      apply(runStart, p);
      runStart = p + 1;
    }
    apply(runStart, to);
  } else {
    QTextCharFormat current = e->currentCharFormat();
    // Right after an object the current format may still be the object's. Without the marker
    // removed, typed text would carry the object type.
    current.clearProperty(QTextFormat::ObjectType);
    current.merge(f);
    if (autoColor) current.clearForeground();
    e->setCurrentCharFormat(current);
  }
  edit_->SetSilent(was);
  return S_OK;
}

// Only the start indent is applied; a format without that bit succeeds and changes nothing. 300
// twips become a left margin of 20 pixels, merged into each paragraph the selection touches, or
// the cursor's own.
HRESULT RichEditServices::SetParaFormat(const PARAFORMAT2* format) {
  RichTextEditor* e = Editor();
  if (format == nullptr) return E_INVALIDARG;
  if (e == nullptr) return E_FAIL;
  if ((format->dwMask & PFM_STARTINDENT) == 0) return S_OK;
  QTextCursor c = e->textCursor();
  QTextBlockFormat block;
  block.setLeftMargin(static_cast<double>(format->dxStartIndent) / 15.0);
  bool was = edit_->SetSilent(true);
  c.mergeBlockFormat(block);
  edit_->SetSilent(was);
  return S_OK;
}

// 0 while the control has no manager or its manager has no window.
HWND RichEditServices::TxGetWindow() {
  CPaintManagerUI* m = edit_->GetManager();
  return m != nullptr && m->GetWindow() != nullptr ? m->GetWindow()->GetHWND() : 0;
}

void RichEditServices::TxInvalidateRect() {
  if (RichTextEditor* e = Editor()) e->viewport()->update();
}

RECT RichEditServices::TxGetClientRect() { return edit_->GetPos(); }

HRESULT RichEditServices::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_INVALIDARG;
  *site = this;
  return S_OK;
}

long RichEditServices::GetObjectCount() { return edit_->GetObjectCount(); }

// Finds the object by character position, by selection or by index, then fills in its description.
// The site and the object itself are handed out only when `flags` asks for them.
HRESULT RichEditServices::GetObject(long iob, REOBJECT* object, unsigned flags) {
  RichTextEditor* e = Editor();
  if (object == nullptr) return E_INVALIDARG;
  if (e == nullptr) return E_FAIL;
  object->poleobj = nullptr;
  object->polesite = nullptr;
  int pos = -1;
  if (iob == REO_IOB_USE_CP) {
    pos = static_cast<int>(object->cp);
  } else if (iob == REO_IOB_SELECTION) {
    int s = 0, t = 0;
    edit_->GetSel(s, t);
    // The selection names an object only when it covers exactly one character.
    if (t == s + 1) pos = s;
  } else if (iob >= 0) {
    // Counts objects from the start of the text. With objects at positions 1 and 3, index 1 skips
    // the first and stops at 3; an index past the last leaves `pos` at -1.
    long n = 0;
    const int len = edit_->GetTextLength();
    for (int p = 0; p < len && pos < 0; ++p)
      if (e->ObjectAt(p, nullptr) && n++ == iob) pos = p;
  }
  QTextCharFormat f;
  // This also rejects a given position or a selected character that is ordinary text.
  if (pos < 0 || !e->ObjectAt(pos, &f)) return E_INVALIDARG;
  const RichEditObjectData data = RichTextEditor::DataOf(f);
  object->cp = pos;
  object->clsid = RichTextEditor::ClassOf(f);
  object->sizel = data.size;
  object->dvaspect = DVASPECT_CONTENT;
  object->dwFlags = RichTextEditor::BelowBaseline(f) ? REO_BELOWBASELINE : 0;
  object->pstg = nullptr;
  if (flags & REO_GETOBJ_POLESITE) object->polesite = this;
  if (flags & REO_GETOBJ_POLEOBJ) {
    // The object is made again from what the text keeps of it.
    IClassInstance* instance = CreateInstance(object->clsid);
    if (instance == nullptr) return E_FAIL;
    // QueryInterface adds a reference and the Release below gives back the one from creation. The
    // caller therefore owns the reference in `poleobj` and has to release it.
    auto* ole = static_cast<IOleObject*>(instance->QueryInterface(IID_IOleObject));
    instance->Release();
    if (ole == nullptr) return E_NOINTERFACE;
    ole->SetClientSite(this);
    ole->SetObjectData(data);
    object->poleobj = ole;
  }
  return S_OK;
}

// Only the object's data goes into the text. The object pointer is not kept, so it stays the
// caller's to release.
HRESULT RichEditServices::InsertObject(REOBJECT* object) {
  RichTextEditor* e = Editor();
  if (object == nullptr || object->poleobj == nullptr) return E_INVALIDARG;
  if (e == nullptr) return E_FAIL;
  RichEditObjectData data;
  if (FAILED(object->poleobj->GetObjectData(&data))) return E_FAIL;
  // A size given by the caller replaces the object's own as a whole, even if just one side is
  // positive.
  if (object->sizel.cx > 0 || object->sizel.cy > 0) data.size = object->sizel;
  const QTextCharFormat f =
      RichTextEditor::ObjectFormat(object->clsid, data, (object->dwFlags & REO_BELOWBASELINE) != 0);
  QTextCursor c = e->textCursor();
  // With REO_CP_SELECTION the cursor keeps its selection, which the insertion replaces. Any other
  // position drops the selection and is clamped: 99 in a text of 10 inserts at the end.
  if (object->cp != REO_CP_SELECTION) {
    c.setPosition(std::clamp(static_cast<int>(object->cp), 0, edit_->GetTextLength()));
  }
  // Taken before the insertion, while the cursor still sees the preceding text. That character may
  // itself be an object, hence the marker is cleared.
  QTextCharFormat around = c.charFormat();
  around.clearProperty(QTextFormat::ObjectType);
  c.insertText(QString(QChar::ObjectReplacementCharacter), f);
  // What is typed next looks like the text before the object.
  c.setCharFormat(around);
  e->setTextCursor(c);
  e->setCurrentCharFormat(around);
  return S_OK;
}

}  // namespace platform
