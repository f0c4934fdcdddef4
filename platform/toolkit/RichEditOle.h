// The rich edit's text services and embedded objects, in the shape the chat's helpers and the
// face control are written against: rich-edit messages sent through ITextServices, objects
// inserted and read back through IRichEditOle, the paste handed to an IRichEditOleCallback.
//
// An object is one object character (U+FFFC) of the text. The edit keeps what it needs of the
// object in that character's format (class id, file, face id, image index, size, colour), so an
// object survives undo and copy; it draws the picture itself (one shared animation per file) and
// remakes an IOleObject of the class from the kept data when it is asked for one.
//
// Reference counts: QueryInterface and the Get* calls that hand out an interface add a
// reference the caller releases. The edit's own IRichEditOle, client site, text services and
// text host live as long as the control (their AddRef/Release do nothing). Release has the
// signature of IClassInstance's, so one object can be both.
#pragma once

#include <cstdint>
#include <string>

#include "platform/toolkit/WindowMessage.h"
#include "platform/toolkit/WindowTypes.h"

namespace platform {

using HRESULT = long;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// A Windows colour value: 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
// 0xAARRGGBB (the toolkit's colours, opaque) from a Windows colour value, and back.
constexpr COLOR ColorFromColorRef(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorRefFromColor(COLOR c) { return ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16); }

// Messages of the text services (the values rich edits use).
constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
constexpr unsigned EM_REPLACESEL = 0x00C2;          // wParam: can undo; lParam: const char16_t*
constexpr unsigned EM_EXGETSEL = WM_USER + 52;      // lParam: CHARRANGE*
constexpr unsigned EM_EXSETSEL = WM_USER + 55;      // lParam: CHARRANGE* ({-1,-1}: caret at the end)
constexpr unsigned EM_GETCHARFORMAT = WM_USER + 58; // wParam SCF_SELECTION; lParam CHARFORMAT2W*
constexpr unsigned EM_GETOLEINTERFACE = WM_USER + 60;  // lParam: IRichEditOle** (a reference)
constexpr unsigned EM_PASTESPECIAL = WM_USER + 64;  // wParam: CF_TEXT or CF_UNICODETEXT
constexpr unsigned EM_SELECTIONTYPE = WM_USER + 66; // result: SEL_* bits
constexpr unsigned EM_SETCHARFORMAT = WM_USER + 68; // wParam SCF_SELECTION; lParam CHARFORMAT2W*
constexpr unsigned EM_SETOLECALLBACK = WM_USER + 70;  // lParam: IRichEditOleCallback* (kept)
constexpr unsigned EM_SETPARAFORMAT = WM_USER + 71;  // lParam: PARAFORMAT2*
constexpr unsigned EM_GETTEXTRANGE = WM_USER + 75;  // lParam: TEXTRANGEW*; result: characters copied
// WM_COPY, WM_CUT and WM_PASTE (WindowMessage.h) work on the selection as well.

constexpr unsigned CF_TEXT = 1;
constexpr unsigned CF_UNICODETEXT = 13;
constexpr WPARAM SCF_SELECTION = 0x0001;

constexpr unsigned SEL_EMPTY = 0x0000;
constexpr unsigned SEL_TEXT = 0x0001;
constexpr unsigned SEL_OBJECT = 0x0002;
constexpr unsigned SEL_MULTICHAR = 0x0004;
constexpr unsigned SEL_MULTIOBJECT = 0x0008;

struct CHARRANGE {
  long cpMin = 0;
  long cpMax = 0;
};

// lpstrText must hold cpMax - cpMin + 1 characters; the text is zero-ended.
struct TEXTRANGEW {
  CHARRANGE chrg;
  char16_t* lpstrText = nullptr;
};

constexpr std::uint32_t CFM_BOLD = 0x00000001;
constexpr std::uint32_t CFM_ITALIC = 0x00000002;
constexpr std::uint32_t CFM_UNDERLINE = 0x00000004;
constexpr std::uint32_t CFM_STRIKEOUT = 0x00000008;
constexpr std::uint32_t CFM_LINK = 0x00000020;
constexpr std::uint32_t CFM_FACE = 0x20000000;
constexpr std::uint32_t CFM_COLOR = 0x40000000;
constexpr std::uint32_t CFM_SIZE = 0x80000000;
constexpr std::uint32_t CFE_BOLD = CFM_BOLD;
constexpr std::uint32_t CFE_ITALIC = CFM_ITALIC;
constexpr std::uint32_t CFE_UNDERLINE = CFM_UNDERLINE;
constexpr std::uint32_t CFE_STRIKEOUT = CFM_STRIKEOUT;
constexpr std::uint32_t CFE_LINK = CFM_LINK;
constexpr std::uint32_t CFE_AUTOCOLOR = 0x40000000;

// A character format: what dwMask names is read or written. yHeight in twips (1/1440 inch;
// 15 to a pixel), crTextColor a Windows colour value.
struct CHARFORMAT2W {
  unsigned cbSize = sizeof(CHARFORMAT2W);
  std::uint32_t dwMask = 0;
  std::uint32_t dwEffects = 0;
  long yHeight = 0;
  COLORREF crTextColor = 0;
  char16_t szFaceName[32] = {};
};

constexpr std::uint32_t PFM_STARTINDENT = 0x00000001;
// A paragraph format: only the start indent (twips) is kept.
struct PARAFORMAT2 {
  unsigned cbSize = sizeof(PARAFORMAT2);
  std::uint32_t dwMask = 0;
  long dxStartIndent = 0;
};

// Interface ids answered by QueryInterface.
inline constexpr const char* IID_IOleObject = "{00000112-0000-0000-C000-000000000046}";
inline constexpr const char* IID_IRichEditOleCallback = "{00020D03-0000-0000-C000-000000000046}";

// The edit's site for its objects.
class IOleClientSite {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;

 protected:
  ~IOleClientSite() = default;
};

// What the edit keeps of an object in its text, and remakes the object from.
struct RichEditObjectData {
  std::u16string file;   // full path of a local picture, or an "http://" address (drawn as a placeholder)
  int faceId = -1;
  int faceIndex = -1;
  SIZE size;             // pixels; 0 for a side: from the other side and the picture's proportions
  COLORREF color = 0xFFFFFF;
};

class IOleObject {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual void* QueryInterface(const char* interfaceId) = 0;
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetObjectData(RichEditObjectData* data) = 0;
  virtual HRESULT SetObjectData(const RichEditObjectData& data) = 0;

 protected:
  ~IOleObject() = default;
};

// Marks an object as embedded in a container; kept for the callers' order of calls.
HRESULT OleSetContainedObject(IOleObject* object, bool contained);

constexpr long REO_CP_SELECTION = -1;  // REOBJECT.cp: insert at the caret
constexpr long REO_IOB_SELECTION = -1;
constexpr long REO_IOB_USE_CP = -2;    // GetObject: the object at REOBJECT.cp
constexpr unsigned REO_GETOBJ_NO_INTERFACES = 0x0000;
constexpr unsigned REO_GETOBJ_POLEOBJ = 0x0001;
constexpr unsigned REO_GETOBJ_POLESITE = 0x0002;
constexpr unsigned REO_BELOWBASELINE = 0x0002;
constexpr unsigned DVASPECT_CONTENT = 1;

struct REOBJECT {
  unsigned cbStruct = sizeof(REOBJECT);
  long cp = 0;
  std::string clsid;
  IOleObject* poleobj = nullptr;
  void* pstg = nullptr;
  IOleClientSite* polesite = nullptr;
  SIZE sizel;
  unsigned dvaspect = DVASPECT_CONTENT;
  unsigned dwFlags = 0;
  unsigned dwUser = 0;
};

class IRichEditOle {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual long GetObjectCount() = 0;
  // iob: an object's index in text order, REO_IOB_SELECTION, or REO_IOB_USE_CP (object->cp).
  // Fills cp, clsid, sizel, dwFlags; with REO_GETOBJ_POLEOBJ also a new IOleObject of the class
  // (made through the class registry from the kept data). E_INVALIDARG when there is none.
  virtual HRESULT GetObject(long iob, REOBJECT* object, unsigned flags) = 0;
  // Inserts poleobj's data as one object character (at the caret for REO_CP_SELECTION) and puts
  // the caret after it. The edit keeps no reference to the object.
  virtual HRESULT InsertObject(REOBJECT* object) = 0;

 protected:
  ~IRichEditOle() = default;
};

// Installed with EM_SETOLECALLBACK (the edit keeps a reference until it is replaced or goes).
class IRichEditOleCallback {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // A paste (keys, WM_PASTE, EM_PASTESPECIAL): `text` is the clipboard's tagged text when it
  // holds the toolkit's, else its plain text. S_OK lets the edit insert the plain text itself;
  // any other result means the callback took the paste.
  virtual HRESULT QueryAcceptData(const char16_t* text, bool really) = 0;

 protected:
  ~IRichEditOleCallback() = default;
};

class ITextServices {
 public:
  // The messages above. S_OK with the message's result in *result (may be null).
  virtual HRESULT TxSendMessage(unsigned msg, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;

 protected:
  ~ITextServices() = default;
};

class ITextHost {
 public:
  virtual HWND TxGetWindow() = 0;        // the window holding the edit (0 before it is shown in one)
  virtual void TxInvalidateRect() = 0;   // draw the edit again
  virtual RECT TxGetClientRect() = 0;    // the edit's text area, window client coordinates

 protected:
  ~ITextHost() = default;
};

// True for an existing regular file (no device, pipe or folder) that decodes as a picture.
bool IsPictureFile(const std::u16string& path);

}  // namespace platform
