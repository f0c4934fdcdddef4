// The rich edit as a text document: its text services (selection, replacement, formats, ranges),
// the single-line mode, objects as one character each made again from their format, copy and
// cut as plain and tagged text, the paste handed to the OLE callback, the shared animations that
// run only while an editor shows them, and what counts as a picture file.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <fstream>

#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/Clipboard.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/RichEditOle.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "platform/toolkit/internal/ObjectPictures.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

// The sample module registers its class under this same string. Keep the two in step, or
// CreateInstance in InsertObject has no class to make.
constexpr char kObjectClass[] = "{5A3F0C9E-0000-4000-8000-0000000B1EC7}";

// Two frames of 4 x 4 (red, then blue), 50 ms each, looping.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0xf1, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0xff,
    0x00, 0xff, 0x00, 0xff, 0xff, 0xff, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e,
    0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0d, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10,
    0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00,
    0x00, 0x02, 0x0d, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x05, 0x00, 0x3b};

void WriteGif(const std::string& path) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete on disk when the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof(kTwoFrameGif));
}

LRESULT Send(CRichEditUI* edit, unsigned msg, WPARAM w = 0, LPARAM l = 0) {
  // Starts at -1 so that a message which is handled but leaves its result unwritten does not pass
  // for a length or type of 0.
  LRESULT r = -1;
  EXPECT_EQ(edit->GetTextServices()->TxSendMessage(msg, w, l, &r), S_OK) << "message " << msg;
  return r;
}

void Select(CRichEditUI* edit, long from, long to) {
  // In these tests 0 to -1 selects the whole text, and -1 to -1 drops the selection before text is
  // inserted.
  CHARRANGE cr{from, to};
  Send(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void Replace(CRichEditUI* edit, const std::u16string& text) {
  Send(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Inserts an object of the sample class at the caret.
void InsertObject(CRichEditUI* edit, const RichEditObjectData& data) {
  // The instance arrives with one reference, QueryInterface adds a second, and the Release below
  // leaves one for this function to give back at the end. An early return of an ASSERT here ends
  // only this helper, not the calling test.
  IClassInstance* instance = CreateInstance(kObjectClass);
  ASSERT_NE(instance, nullptr);
  // The cast from void* holds only because the module converts to IOleObject* before it returns
  // the pointer.
  auto* ole = static_cast<IOleObject*>(instance->QueryInterface(IID_IOleObject));
  instance->Release();
  ASSERT_NE(ole, nullptr);
  // The data goes in before the insertion, as the edit takes what it later gives back from the
  // object it is handed.
  ole->SetObjectData(data);
  REOBJECT obj;
  // Inserting at the selection lets a test build its text from left to right by calling Replace
  // and InsertObject in turn.
  obj.cp = REO_CP_SELECTION;
  obj.clsid = kObjectClass;
  obj.poleobj = ole;
  obj.dwFlags = REO_BELOWBASELINE;
  EXPECT_EQ(edit->GetRichEditOle()->InsertObject(&obj), S_OK);
  ole->Release();
}

// The index is the id plus 100 (3 gives 103), so a mix-up of the two fields shows when they are
// read back. The default file does not exist, for tests that need no picture. A height of 24 with
// width 0 leaves the width to the picture: the 4 x 4 GIF comes out 24 x 24.
RichEditObjectData Face(int faceId, std::u16string file = u"/nonexistent/face.gif") {
  RichEditObjectData d;
  d.file = std::move(file);
  d.faceId = faceId;
  d.faceIndex = faceId + 100;
  d.size = SIZE{0, 24};
  return d;
}

// Stands in for the application's side of a paste. It lives on a test's stack, so Release only
// counts and deletes nothing; refs starts at 1 for the test itself, and a 2 means that the edit
// holds it too. The answer S_FALSE says that the callback took the text, S_OK that the edit shall
// insert it.
class RecordingCallback : public IRichEditOleCallback {
 public:
  void AddRef() override { ++refs; }
  void Release() override { --refs; }
  HRESULT QueryAcceptData(const char16_t* text, bool) override {
    // Makes a string of its own, so the edit's pointer need not outlive the call.
    pasted.push_back(text);
    return answer;
  }
  int refs = 1;
  HRESULT answer = S_FALSE;
  std::vector<std::u16string> pasted;
};

// Gives each test a fresh window with a recorder of its notes. The sample module is registered
// once for the whole suite, before the first test creates an object.
class RichEditTest : public olvex::test::ToolkitTest {
 protected:
  RichEditTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  static void SetUpTestSuite() { ASSERT_EQ(RegisterModule("libtoolkit_sample_object.so"), kOk); }
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_NE(w.Create(0, u"", WS_VISIBLE), 0u);
    w.GetPaintManager().UpdateLayout();
    // Notes sent while the window was being built are dropped, so the counts in a test start at
    // zero.
    w.notes.clear();
  }
  void TearDown() override {
    // The window goes before the toolkit it runs on, the reverse of SetUp.
    DestroyWindow(w.GetHWND());
    ToolkitTest::TearDown();
  }
  // Puts a new edit in front of the root's other children, then lays out and pumps events so that
  // its editor is in place for the test. The attributes come after the fixed height and can
  // override it. Each edit gets the name "rich", so notes from two edits in one test cannot be
  // told apart by name.
  CRichEditUI* AddEdit(const char16_t* attributes = u"") {
    auto* edit = new CRichEditUI;
    edit->SetName(u"rich");
    edit->SetFixedHeight(60);
    edit->ApplyAttributeList(attributes);
    root()->AddAt(edit, 0);
    w.GetPaintManager().UpdateLayout();
    olvex::test::Pump();
    return edit;
  }
  CContainerUI* root() { return dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot()); }
  size_t TextChanges() const {
    return static_cast<size_t>(std::count_if(w.notes.begin(), w.notes.end(),
                                             [](const auto& n) { return n.type == u"textchanged"; }));
  }
  olvex::test::RecordingWindow w;
};

TEST_F(RichEditTest, TextServicesReplaceTheSelectionAndFormatItWithoutAChangeNote) {
  CRichEditUI* edit = AddEdit();
  Select(edit, -1, -1);
  Replace(edit, u"老师ab");
  EXPECT_EQ(TextChanges(), 1u);
  Select(edit, 0, 2);
  CHARFORMAT2W cf;
  // A bit in the mask makes the matching field count. Bold, italic, underline and link are in the
  // mask but not in dwEffects, so they are switched off rather than left alone.
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
  cf.dwEffects = 0;
  // In twips, twentieths of a point: 240 / 20 = 12 points, which at 96 dpi is 12 * 96 / 72 = 16
  // pixels, the size checked below.
  cf.yHeight = 240;
  cf.crTextColor = RGB(0x32, 0xC2, 0x7C);
  std::u16string face = u"微软雅黑";
  std::copy(face.begin(), face.end(), cf.szFaceName);
  Send(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf;
  pf.dwMask = PFM_STARTINDENT;
  pf.dxStartIndent = 100;
  Send(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  EXPECT_EQ(TextChanges(), 1u) << "formats alone are no change of the text";

  // RGB() keeps red in the lowest byte, while the edit reports alpha, red, green, blue from the
  // top down, so 0x32, 0xC2, 0x7C reads 0xFF32C27C here.
  EXPECT_EQ(edit->GetCharColor(0), 0xFF32C27Cu);
  EXPECT_NE(edit->GetCharColor(2), 0xFF32C27Cu) << "the rest keeps its own";
  EXPECT_EQ(edit->GetCharPixelSize(1), 16) << "12 points";
  EXPECT_EQ(edit->GetParagraphIndent(0), 100);
  CHARFORMAT2W back;
  Send(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.yHeight, 240);
  EXPECT_EQ(back.crTextColor, RGB(0x32, 0xC2, 0x7C));
  EXPECT_EQ(back.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR), 0u);

  EXPECT_EQ(Send(edit, WM_GETTEXTLENGTH), 4);
  struct Range {
    long from, to;
    std::u16string text;
  };
  for (const Range& r : {Range{0, 4, u"老师ab"}, Range{1, 3, u"师a"}, Range{2, 2, u""}, Range{0, -1, u"老师ab"}}) {
    // Filled with x so that a missing terminator shows: the string would run on into the x's. The
    // longest range needs 4 characters and a terminator, which fit in 8.
    std::u16string buffer(8, u'x');
    TEXTRANGEW tr{{r.from, r.to}, buffer.data()};
    EXPECT_EQ(Send(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)), static_cast<LRESULT>(r.text.size()));
    EXPECT_EQ(std::u16string(buffer.c_str()), r.text);
  }
  CHARRANGE sel;
  Select(edit, 1, 3);
  Send(edit, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
  EXPECT_EQ(sel.cpMin, 1);
  EXPECT_EQ(sel.cpMax, 3);
  EXPECT_EQ(Send(edit, EM_SELECTIONTYPE), static_cast<LRESULT>(SEL_TEXT | SEL_MULTICHAR));
  Select(edit, 2, 2);
  EXPECT_EQ(Send(edit, EM_SELECTIONTYPE), static_cast<LRESULT>(SEL_EMPTY));
  // Called directly because Send expects S_OK. The null result pointer must be accepted as well.
  EXPECT_EQ(edit->GetTextServices()->TxSendMessage(0x7FFF, 0, 0, nullptr), E_NOTIMPL);
}

TEST_F(RichEditTest, SingleLineIsADocumentOfOneLineWithoutWrap) {
  CRichEditUI* edit = AddEdit(u"multiline=\"false\" width=\"80\"");
  auto* text = dynamic_cast<QTextEdit*>(edit->editor());
  ASSERT_NE(text, nullptr) << "the same document editor as a multi-line edit";
  EXPECT_EQ(text->lineWrapMode(), QTextEdit::NoWrap);
  text->setFocus();
  QTest::keyClicks(text, "a long line that is far wider than the field");
  // Return would start a new paragraph and Shift+Return a line break within one. The single-line
  // edit must swallow both and send a "return" note for each, hence the 2 below.
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(edit->GetLineCount(), 1);
  EXPECT_EQ(edit->GetText(), u"a long line that is far wider than the field");
  EXPECT_GT(text->horizontalScrollBar()->value(), 0) << "the text scrolls so that the caret stays in view";
  EXPECT_EQ(std::count(w.notes.begin(), w.notes.end(), olvex::test::RecordingWindow::Note{u"return", u"rich"}), 2);
  // A pasted line feed would make a second line: it becomes a blank.
  edit->SetText(u"", false);
  SetClipboardText(u"x\ny");
  edit->Paste();
  EXPECT_EQ(edit->GetText(), u"x y");
}

TEST_F(RichEditTest, AnObjectIsOneCharacterMadeAgainFromWhatTheTextKeeps) {
  CRichEditUI* edit = AddEdit();
  Replace(edit, u"x");
  InsertObject(edit, Face(3));
  Replace(edit, u"y");
  EXPECT_EQ(edit->GetText(), u"x\uFFFCy");
  EXPECT_EQ(edit->GetObjectCount(), 1);
  EXPECT_EQ(edit->GetCharColor(2), edit->GetCharColor(0)) << "text after an object looks like the text before";

  // Asks for the object at a character position and returns its data. On success the caller owns a
  // reference to the object and must release it, or the live count at the end of the test stays
  // above 0. On failure poleobj stays null and the data returned is the default.
  auto readBack = [&](long cp, HRESULT expected) {
    REOBJECT obj;
    obj.cp = cp;
    EXPECT_EQ(edit->GetRichEditOle()->GetObject(REO_IOB_USE_CP, &obj, REO_GETOBJ_POLEOBJ), expected);
    RichEditObjectData data;
    if (obj.poleobj != nullptr) {
      EXPECT_EQ(obj.clsid, kObjectClass);
      EXPECT_EQ(obj.dwFlags & REO_BELOWBASELINE, REO_BELOWBASELINE);
      obj.poleobj->GetObjectData(&data);
      obj.poleobj->Release();
    }
    return data;
  };
  RichEditObjectData data = readBack(1, S_OK);
  EXPECT_EQ(data.faceId, 3);
  EXPECT_EQ(data.faceIndex, 103);
  EXPECT_EQ(data.file, u"/nonexistent/face.gif");
  EXPECT_EQ(data.size, (SIZE{0, 24}));
  // Position 0 holds the x, and 3 is the end of the three characters; only position 1 holds an
  // object.
  readBack(0, E_INVALIDARG);
  readBack(3, E_INVALIDARG);
  Select(edit, 0, 3);
  EXPECT_EQ(Send(edit, EM_SELECTIONTYPE), static_cast<LRESULT>(SEL_TEXT | SEL_MULTICHAR | SEL_OBJECT));

  // Deleted by the user and brought back by undo: still the same face.
  auto* text = static_cast<QTextEdit*>(edit->editor());
  Select(edit, 2, 2);
  QTest::keyClick(text, Qt::Key_Backspace);
  EXPECT_EQ(edit->GetText(), u"xy");
  // Undo restores the character together with its format, and the object is made again from that
  // format.
  text->undo();
  EXPECT_EQ(edit->GetText(), u"x\uFFFCy");
  EXPECT_EQ(readBack(1, S_OK).faceId, 3);
  // Typed text next to an object is text.
  Select(edit, 2, 2);
  // Text typed in a Qt document takes the format of the character before it, here the object's.
  // Unless the edit resets it, the z would carry the object's data too.
  QTest::keyClicks(text, "z");
  EXPECT_EQ(edit->GetText(), u"x\uFFFCzy");
  EXPECT_EQ(edit->GetObjectCount(), 1);
  // A missing picture is drawn as a placeholder of the object's height.
  EXPECT_EQ(ObjectPictures::Instance().NaturalSize(QStringLiteral("/nonexistent/face.gif")), QSize());
  // readlink writes no terminator; the zeroed array and the size less one supply it.
  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof(exe) - 1), 0);
  std::string module(exe);
  module = module.substr(0, module.find_last_of('/') + 1) + "libtoolkit_sample_object.so";
  // RTLD_NOLOAD only finds a module already in the process, so the count read is that of the
  // objects made above and not of a second copy. The handle still adds a reference, which dlclose
  // gives back.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  auto* live = reinterpret_cast<int (*)()>(dlsym(handle, "SampleObjectLiveCount"));
  ASSERT_NE(live, nullptr);
  // The text still holds its object character here, so a count of 0 also shows that the document
  // keeps the data and not a live object.
  EXPECT_EQ(live(), 0) << "every object handed out was released";
  dlclose(handle);
}

TEST_F(RichEditTest, CopyAndCutGivePlainAndTaggedText) {
  CRichEditUI* edit = AddEdit();
  Replace(edit, u"a/b");
  InsertObject(edit, Face(3));
  InsertObject(edit, Face(-1, u"/pics/a.png"));
  Replace(edit, u"c");
  Select(edit, 0, -1);
  Send(edit, WM_COPY);
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  // Plain text leaves objects out. In tagged text a slash of the text is doubled, a face becomes
  // /f with its id, and the object with id -1 becomes /c with its file path.
  EXPECT_EQ(mime->text(), QStringLiteral("a/bc"));
  EXPECT_EQ(QString::fromUtf8(mime->data("application/x-olvex-tagged-text")),
            QStringLiteral("a//b/f[\"3\"]/c[\"/pics/a.png\"]c"));
  EXPECT_TRUE(ClipboardHasText());
  // Text alone is plain text only.
  Select(edit, 0, 3);
  Send(edit, WM_COPY);
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat("application/x-olvex-tagged-text"));
  EXPECT_EQ(GetClipboardText(), u"a/b");

  edit->SetReadOnly(true);
  Select(edit, 0, -1);
  Send(edit, WM_CUT);
  // Three characters of text, two objects and the c make 6.
  EXPECT_EQ(edit->GetTextLength(), 6) << "a read-only edit keeps its text";
  edit->SetReadOnly(false);
  // Positions 1 to 4 cover the slash, the b and the first object, so the a, the second object and
  // the c remain.
  Select(edit, 1, 4);
  Send(edit, WM_CUT);
  EXPECT_EQ(edit->GetText(), u"a\uFFFCc");
  EXPECT_EQ(QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data("application/x-olvex-tagged-text")),
            QStringLiteral("//b/f[\"3\"]"));
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(ClipboardHasText());
}

TEST_F(RichEditTest, PasteGoesToTheCallbackWhichMayTakeIt) {
  CRichEditUI* source = AddEdit();
  Replace(source, u"x");
  InsertObject(source, Face(3));
  Replace(source, u"y");
  Select(source, 0, -1);
  Send(source, WM_COPY);

  CRichEditUI* edit = AddEdit();
  RecordingCallback cb;
  // The cast to the interface comes first, because a plain integer carries no type by which the
  // edit could adjust the address.
  Send(edit, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(&cb)));
  EXPECT_EQ(cb.refs, 2) << "the edit keeps a reference";
  Send(edit, WM_PASTE);
  auto* text = static_cast<QTextEdit*>(edit->editor());
  text->setFocus();
  QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
  Send(edit, EM_PASTESPECIAL, CF_TEXT);
  // One entry each for the paste message, Ctrl+V and paste special.
  EXPECT_EQ(cb.pasted, (std::vector<std::u16string>(3, u"x/f[\"3\"]y"))) << "tagged text from every kind of paste";
  EXPECT_EQ(edit->GetText(), u"") << "the callback took them";

  cb.answer = S_OK;  // the callback lets the edit have it: plain text
  Send(edit, WM_PASTE);
  EXPECT_EQ(edit->GetText(), u"xy");
  SetClipboardText(u"p/q");
  Send(edit, WM_PASTE);
  EXPECT_EQ(cb.pasted.back(), u"p/q") << "plain text when the clipboard holds no tagged text";

  // The edit lives until TearDown but the callback only until the end of this test, so it must be
  // detached here, and its reference count falls back to 1.
  edit->SetOleCallback(nullptr);
  EXPECT_EQ(cb.refs, 1);
  // The two accepted pastes left text behind; it is cleared so that only the next paste counts.
  edit->SetText(u"", false);
  Send(edit, WM_PASTE);
  EXPECT_EQ(edit->GetText(), u"p/q") << "without a callback the edit pastes itself";
}

TEST_F(RichEditTest, AnimationRunsOnlyWhileAnEditorShowsIt) {
  olvex::test::TempDir dir("richedit");
  const std::string gif = dir / "wave.gif";
  WriteGif(gif);
  const QString file = QString::fromStdString(gif);
  ObjectPictures& pictures = ObjectPictures::Instance();

  CRichEditUI* hidden = AddEdit();
  hidden->SetVisible(false);
  w.GetPaintManager().UpdateLayout();
  RichEditObjectData d = Face(1, QString(file).toStdU16String());
  InsertObject(hidden, d);
  // Long enough for several of the GIF's 50 ms frames, so a wrongly started animation would have
  // been seen.
  olvex::test::PumpFor(200);
  EXPECT_FALSE(pictures.IsAnimationRunning(file)) << "no timer for a face nobody sees";

  CRichEditUI* a = AddEdit();
  CRichEditUI* b = AddEdit();
  InsertObject(a, d);
  InsertObject(b, d);
  ASSERT_TRUE(olvex::test::PumpUntil([&] { return pictures.IsAnimationRunning(file); }, 2000));
  // The pictures are shared by the whole process and others may be running, so the test compares
  // with this count instead of expecting exactly 1.
  const int running = pictures.RunningAnimationCount();
  EXPECT_GE(running, 1);
  a->SetVisible(false);
  b->SetVisible(false);
  w.GetPaintManager().UpdateLayout();
  EXPECT_TRUE(olvex::test::PumpUntil([&] { return !pictures.IsAnimationRunning(file); }, 2000))
      << "paused once no editor shows it";
  // Hiding two editors lowers the count by one only, as both show the same file through one
  // animation.
  EXPECT_EQ(pictures.RunningAnimationCount(), running - 1);
  b->SetVisible(true);
  w.GetPaintManager().UpdateLayout();
  EXPECT_TRUE(olvex::test::PumpUntil([&] { return pictures.IsAnimationRunning(file); }, 2000)) << "runs again when shown";
}

// A face's frame repaints its line several times a second: every block, however its text came,
// keeps its shaped glyphs between paints instead of shaping them again.
TEST_F(RichEditTest, EveryBlockKeepsItsShapedTextBetweenPaints) {
  CRichEditUI* edit = AddEdit();
  auto* text = dynamic_cast<QTextEdit*>(edit->editor());
  ASSERT_NE(text, nullptr);
  // Returns the number of blocks, or -1 as soon as one has no layout or does not cache its glyphs,
  // so one comparison checks both the flag and the expected count.
  auto allKept = [&] {
    int blocks = 0;
    for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next(), ++blocks) {
      if (b.layout() == nullptr || !b.layout()->cacheEnabled()) return -1;
    }
    return blocks;
  };
  EXPECT_EQ(allKept(), 1);
  edit->SetText(u"first line\nsecond line\nthird", false);
  EXPECT_EQ(allKept(), 3);
  edit->SetSel(-1, -1);
  edit->ReplaceSel(u" and more\nfourth");
  InsertObject(edit, Face(2));
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "typed");
  // Three lines, one more from the replaced text and one from Return make 5; typing adds none.
  // Pasting two lines then splits one block, giving 6.
  EXPECT_EQ(allKept(), 5);
  SetClipboardText(u"pasted\nlines");
  edit->Paste();
  EXPECT_EQ(allKept(), 6);
  // Grabbing forces a real paint, after which the flags must still be set.
  text->viewport()->grab();
  EXPECT_EQ(allKept(), 6);
}

// A face is drawn at its size where its character is: a frame of the picture (red, then blue)
// fills a 24 x 24 square; an address is only a placeholder's grey frame.
TEST_F(RichEditTest, APictureIsDrawnAtItsSizeAndAnAddressAsAPlaceholder) {
  olvex::test::TempDir dir("richedit");
  WriteGif(dir / "red.gif");
  CRichEditUI* edit = AddEdit();
  InsertObject(edit, Face(1, QString::fromStdString(dir / "red.gif").toStdU16String()));
  InsertObject(edit, Face(2, u"http://example.com/a.gif"));
  olvex::test::Pump();
  const QImage img = edit->editor()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  QRect red;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = img.pixel(x, y);
      // Accepts either frame, since the time of the grab decides which one shows: pure red or blue
      // passes, while white and grey fail on their high smaller value or green.
      if (std::max(qRed(px), qBlue(px)) > 200 && std::min(qRed(px), qBlue(px)) < 60 && qGreen(px) < 60)
        red |= QRect(x, y, 1, 1);
    }
  EXPECT_EQ(red.size(), QSize(24, 24));
  EXPECT_EQ(red.left(), 0);
  // The placeholder sits beside it: a grey frame on the white field.
  bool grey = false;
  // Scans the middle row beside the picture. With its right edge at 23, that is x = 25 to 48, cut
  // off at the image's edge.
  for (int x = red.right() + 2; x < red.right() + 26 && x < img.width(); ++x)
    grey = grey || (qGray(img.pixel(x, red.center().y())) < 235 && qRed(img.pixel(x, red.center().y())) < 235);
  EXPECT_TRUE(grey);
}

// A dense screen draws the @2x picture when there is one.
TEST_F(RichEditTest, ADenseScreenDrawsTheDoubleSizedPicture) {
  olvex::test::TempDir dir("richedit");
  QImage one(4, 4, QImage::Format_ARGB32);
  one.fill(Qt::green);
  ASSERT_TRUE(one.save(QString::fromStdString(dir / "face.png")));
  QImage two(8, 8, QImage::Format_ARGB32);
  two.fill(Qt::magenta);
  ASSERT_TRUE(two.save(QString::fromStdString(dir / "face@2x.png")));
  const QString file = QString::fromStdString(dir / "face.png");
  for (qreal ratio : {1.0, 2.0}) {
    QImage target(48, 48, QImage::Format_ARGB32);
    // At ratio 2 the 48 pixels are 24 logical units and the picture fills the image; at 1 it fills
    // the top left quarter. Pixel (10, 10) lies inside it both times, and its colour tells which
    // file was drawn.
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::white);
    QPainter p(&target);
    ObjectPictures::Instance().Draw(p, QRectF(0, 0, 24, 24), file, nullptr);
    // The painter must let go of the image before its pixels are read.
    p.end();
    EXPECT_EQ(target.pixelColor(10, 10), ratio > 1 ? QColor(Qt::magenta) : QColor(Qt::green)) << ratio;
  }
}

TEST_F(RichEditTest, OnlyARegularFileThatDecodesIsAPicture) {
  olvex::test::TempDir dir("richedit");
  WriteGif(dir / "a.gif");
  std::ofstream(dir / "text.gif") << "not a picture";
  // Opening a pipe for reading blocks until someone writes, so the file's kind must be checked
  // before it is opened; otherwise this test hangs instead of failing. /dev/zero below is a
  // similar trap, as reading it never reaches an end.
  ASSERT_EQ(::mkfifo((dir / "pipe.gif").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool picture;
  };
  for (const Case& c : {Case{dir / "a.gif", true}, Case{dir / "text.gif", false}, Case{dir / "pipe.gif", false},
                        Case{dir.path(), false}, Case{dir / "missing.gif", false}, Case{"/dev/zero", false},
                        Case{"a.gif", false}}) {
    EXPECT_EQ(IsPictureFile(QString::fromStdString(c.path).toStdU16String()), c.picture) << c.path;
  }
  // The size lookup takes its own path to the file and must not block on the pipe either.
  EXPECT_EQ(ObjectPictures::Instance().NaturalSize(QString::fromStdString(dir / "pipe.gif")), QSize());
  EXPECT_EQ(ObjectPictures::Instance().NaturalSize(QString::fromStdString(dir / "a.gif")), QSize(4, 4));
}

}  // namespace
