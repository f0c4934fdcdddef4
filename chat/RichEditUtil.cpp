/*
 * Reads and writes a rich edit's content by sending edit messages to its text services. A text run
 * replaces the selection, is selected again to take its format and leaves the caret behind it,
 * while a face or picture becomes an embedded OLE object at the selection. Reading goes the other
 * way and turns those objects back into codes or picture tags between stretches of escaped text.
 * Pasting tagged text feeds both writers in the order of the input, so each insert relies on the
 * caret the one before it left.
 */
#include "chat/RichEditUtil.h"

#include <algorithm>
#include <vector>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "app/TextUtil.h"
#include "platform/toolkit/ClassRegistry.h"
#include "sdk/face/FaceControl.h"

using namespace platform;

namespace {

constexpr const char* kSource = "RichEditUtil";
constexpr int kTagFaceSize = 40;

HRESULT Send(ITextServices* ts, unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr) {
  return ts->TxSendMessage(msg, wParam, lParam, result);
}

bool StartsWithHttp(const std::u16string& file) {
  static constexpr char16_t kHttp[] = u"http://";
  if (file.size() < 7) return false;
  for (size_t i = 0; i < 7; ++i) {
    char16_t c = file[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != kHttp[i]) return false;
  }
  return true;
}

// Takes a copy because EscapeSlashes works in place: "a/b" comes back as "a//b" and the caller's
// string stays as it was.
std::u16string Escaped(std::u16string text) {
  EscapeSlashes(text);
  return text;
}

// Releases an interface when the scope ends.
template <class T>
struct Held {
  T* p = nullptr;
  Held() = default;
  // Takes over a reference the caller already owns and adds none, so a pointer that is merely
  // borrowed must not be put here.
  explicit Held(T* q) : p(q) {}
  // Not copyable, since two holders of one pointer would release it twice.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p != nullptr) p->Release();
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace

long RichEdit_GetTextRange(ITextServices* textServices, const CHARRANGE* range, std::u16string& text) {
  text.clear();
  if (textServices == nullptr || range == nullptr || range->cpMax <= range->cpMin || range->cpMin < 0) return 0;
  // One unit more than the range holds the terminator that the message writes: [2, 5) needs four
  // units.
  std::vector<char16_t> buffer(static_cast<size_t>(range->cpMax - range->cpMin + 1), u'\0');
  TEXTRANGEW tr{*range, buffer.data()};
  LRESULT got = 0;
  if (FAILED(Send(textServices, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr), &got))) return 0;
  // Assigning from the pointer ends at the first null, so unused room in the buffer does not
  // become part of the text.
  text.assign(buffer.data());
  return static_cast<long>(got);
}

void RichEdit_SetSel(ITextServices* textServices, long first, long end) {
  if (textServices == nullptr) return;
  CHARRANGE cr{first, end};
  Send(textServices, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void RichEdit_SetTextFormat(ITextServices* textServices, COLORREF color) {
  if (textServices == nullptr) return;
  CHARFORMAT2W cf;
  // Starts from the format the selection already has; the lines below then override just the
  // attributes they name.
  Send(textServices, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  cf.dwMask |= CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
  const std::u16string face = u"微软雅黑";
  std::fill(std::begin(cf.szFaceName), std::end(cf.szFaceName), u'\0');
  std::copy(face.begin(), face.end(), cf.szFaceName);
  // The height is in twips, 20 to a point.
  cf.yHeight = 240;
  cf.crTextColor = color;
  // The automatic colour has to be cleared as well, because while it is set the control ignores
  // crTextColor.
  cf.dwEffects &= ~(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR);
  Send(textServices, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

void RichEdit_InsertText(ITextServices* textServices, const std::u16string& text, COLORREF color, long startIndent) {
  if (textServices == nullptr) return;
  CHARRANGE sel;
  Send(textServices, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  // Noted before the replacement, which collapses the selection. With [3, 7) selected and "hello"
  // inserted, the new run is [3, 8) and the caret ends at 8.
  const long start = sel.cpMin;
  Send(textServices, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const long end = start + static_cast<long>(text.size());
  RichEdit_SetSel(textServices, start, end);
  RichEdit_SetTextFormat(textServices, color);
  PARAFORMAT2 pf;
  pf.dwMask = PFM_STARTINDENT;
  pf.dxStartIndent = startIndent;
  Send(textServices, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  // Collapses the selection behind the run; left selected, the run would be replaced by the next
  // insert.
  RichEdit_SetSel(textServices, end, end);
}

// Creates the face control, ties it to the edit's client site, fills it in and inserts it last. A
// failure on the way logs, returns false and leaves the content unchanged, while the local holders
// give back whatever was obtained so far.
bool RichEdit_InsertFace(ITextServices* textServices, ITextHost* textHost, const std::u16string& file, int faceId,
                         int imageIndex, int size) {
  // The line is a parameter because __LINE__ written inside the lambda would be the same for every
  // failure.
  auto fail = [](int line, const char* text) {
    WriteLog(kLogModule, kSource, line, 4, "%s", text);
    return false;
  };
  if (textServices == nullptr || textHost == nullptr || file.empty())
    return fail(__LINE__, "RichEdit_InsertFace, invalide parameters!");
  // A picture comes only from a regular local file that decodes as one (never a device, a pipe
  // or a folder); an address is shown as a placeholder and never fetched.
  if (!StartsWithHttp(file) && !IsPictureFile(file)) return fail(__LINE__, "RichEdit_InsertFace, invalide http!");

  face::BSTR fileName = face::SysAllocString(file.c_str());
  if (fileName == nullptr) return fail(__LINE__, "RichEdit_InsertFace, bstrFileName = nullptr!");
  // Declared before the interface holders and so destroyed after them: the string outlives the
  // references held here.
  struct FreeName {
    face::BSTR p;
    ~FreeName() { face::SysFreeString(p); }
  } freeName{fileName};

  IRichEditOle* ole = nullptr;
  Send(textServices, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  Held<IRichEditOle> richEditOle(ole);
  if (!richEditOle) return fail(__LINE__, "RichEdit_InsertFace, pRichEditOle = nullptr!");

  long hr = kOk;
  Held<IClassInstance> instance(CreateInstance(face::CLSID_FaceControl, &hr));
  Held<face::IFaceObject> faceObject(
      instance ? static_cast<face::IFaceObject*>(instance->QueryInterface(face::IID_IFaceObject)) : nullptr);
  if (!faceObject) return fail(__LINE__, "RichEdit_InsertFace, FAILED(hr)!");
  Held<IOleObject> oleObject(static_cast<IOleObject*>(faceObject->QueryInterface(IID_IOleObject)));
  if (!oleObject) return fail(__LINE__, "RichEdit_InsertFace, FAILED(hr) 222!");
  IOleClientSite* site = nullptr;
  richEditOle->GetClientSite(&site);
  Held<IOleClientSite> clientSite(site);
  if (!clientSite) return fail(__LINE__, "RichEdit_InsertFace, pOleClientSite = nullptr!");
  oleObject->SetClientSite(clientSite.p);

  faceObject->SetTextServices(textServices);
  faceObject->SetTextHost(textHost);
  faceObject->SetFaceId(faceId);
  faceObject->SetFaceIndex(imageIndex);
  faceObject->SetColor(0xFFFFFF);
  faceObject->SetSize(0, size);
  faceObject->SetFileName(fileName);
  // A failure here is logged but does not stop the insertion.
  if (FAILED(OleSetContainedObject(oleObject.p, true)))
    WriteLog(kLogModule, kSource, __LINE__, 4, "RichEdit_InsertFace, OleSetContainedObject failed!");

  REOBJECT reobject;
  // Places the object at the current selection instead of at a numbered position.
  reobject.cp = REO_CP_SELECTION;
  reobject.clsid = face::CLSID_FaceControl;
  reobject.poleobj = oleObject.p;
  reobject.pstg = nullptr;
  reobject.polesite = clientSite.p;
  reobject.sizel = SIZE{0, 0};
  reobject.dvaspect = DVASPECT_CONTENT;
  reobject.dwFlags = REO_BELOWBASELINE;
  reobject.dwUser = 0;
  if (FAILED(richEditOle->InsertObject(&reobject))) return fail(__LINE__, "RichEdit_InsertFace, InsertObject failed!");
  return true;
}

// Walks the text position by position and asks for an object at each. With "a/b", a face and "c",
// the object is found at 3: "a//b" is written, then the face's code, and the tail from 4 adds "c".
std::u16string RichEdit_GetText(ITextServices* textServices) {
  if (textServices == nullptr) return {};
  IRichEditOle* ole = nullptr;
  Send(textServices, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
  Held<IRichEditOle> richEditOle(ole);
  if (!richEditOle) return {};
  LRESULT length = 0;
  Send(textServices, WM_GETTEXTLENGTH, 0, 0, &length);
  std::u16string all;
  CHARRANGE whole{0, static_cast<long>(length)};
  RichEdit_GetTextRange(textServices, &whole, all);

  const CGlobalData* g = Singleton<CGlobalData>::GetInstance();
  std::u16string out;
  size_t lastEnd = 0;
  // Bounded by the text really read, so that substr never starts beyond its end.
  const size_t n = std::min(all.size(), static_cast<size_t>(length));
  for (size_t pos = 0; pos < n; ++pos) {
    REOBJECT obj;
    obj.cp = static_cast<long>(pos);
    // Anything but S_OK means no object at this position; the character stays in the stretch that
    // is copied later.
    if (richEditOle->GetObject(REO_IOB_USE_CP, &obj, REO_GETOBJ_POLEOBJ) != S_OK) continue;
    Held<IOleObject> oleObject(obj.poleobj);
    out += Escaped(all.substr(lastEnd, pos - lastEnd));
    // Moved past the object's own placeholder character before the checks below, so an object that
    // is no face control vanishes from the result without leaving that character behind.
    lastEnd = pos + 1;
    if (!oleObject || obj.clsid != face::CLSID_FaceControl) continue;
    Held<face::IFaceObject> faceObject(static_cast<face::IFaceObject*>(oleObject->QueryInterface(face::IID_IFaceObject)));
    if (!faceObject) continue;
    int faceId = -1;
    faceObject->GetFaceId(&faceId);
    // An id of -1 marks a picture without an emoji entry. Its file name goes in unescaped, because
    // DecodeTaggedText takes a tag's value as it stands.
    if (faceId == -1) {
      face::BSTR name = nullptr;
      faceObject->GetFileName(&name);
      out += u"/c[\"" + std::u16string(name != nullptr ? name : u"") + u"\"]";
      face::SysFreeString(name);
    } else {
      EmojiInfo info;
      // A face whose id the table does not hold adds nothing.
      if (g->FindEmojiByFaceId(faceId, info)) out += info.code;
    }
  }
  if (lastEnd < all.size()) out += Escaped(all.substr(lastEnd));
  return out;
}

void RichEdit_InsertTaggedText(ITextServices* textServices, ITextHost* textHost, const std::u16string& text,
                               COLORREF color) {
  if (textServices == nullptr || text.empty()) return;
  DecodeTaggedText(
      text, [&](const std::u16string& run) { RichEdit_InsertText(textServices, run, color, 0); },
      [&](const TaggedPicture& p) {
        // The result is not looked at: a picture that cannot be inserted is logged there and the
        // rest of the paste goes on.
        RichEdit_InsertFace(textServices, textHost, p.file, p.faceId, p.imageIndex, kTagFaceSize);
      });
}
