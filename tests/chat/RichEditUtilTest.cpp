// The chat's rich-edit helpers on a real rich edit with the real face control (GifSmiley.so):
// the tagged-text decoder as a table, message text back from the content (slashes, faces,
// pictures, a face id the table does not hold), the refusals of a face insertion with their log
// lines, the face object's calls in order, and the paste notification of the face control
// leading to a face at size 40.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>

#include <fstream>

#include "app/GlobalData.h"
#include "app/Log.h"
#include "app/PathUtil.h"
#include "chat/RichEditUtil.h"
#include "chat/TaggedText.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/Clipboard.h"
#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "sdk/face/FaceControl.h"
#include "sdk/face/FaceTestHooks.h"
#include "tests/net/NetTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

std::u16string U16(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }

std::string ExeDir() {
  char exe[4096] = {};
  if (readlink("/proc/self/exe", exe, sizeof(exe) - 1) <= 0) return {};
  std::string p(exe);
  return p.substr(0, p.find_last_of('/') + 1);
}

// What the decoder hands out, written down: T(run) and F(face id, image index, file).
std::string Decode(const std::u16string& text) {
  std::string out;
  DecodeTaggedText(
      text, [&](const std::u16string& run) { out += "T(" + QString::fromStdU16String(run).toStdString() + ")"; },
      [&](const TaggedPicture& p) {
        std::u16string file = p.file;
        const std::u16string dir = GetEmojiDir();
        if (file.rfind(dir, 0) == 0) file = u"<emoji>/" + file.substr(dir.size());
        out += "F(" + std::to_string(p.faceId) + "," + std::to_string(p.imageIndex) + "," +
               QString::fromStdU16String(file).toStdString() + ")";
      });
  return out;
}

TEST(TaggedText, DecodesRunsFacesAndPictures) {
  struct Case {
    std::u16string text;
    std::string expected;
  };
  const Case cases[] = {
      {u"a//b", "T(a/b)"},
      {u"/f[\"3\"]", "F(3,3,<emoji>/3.png)"},
      {u"x/f[\"3\"]y", "T(x)F(3,3,<emoji>/3.png)T(y)"},
      {u"/f[\"50\"]", "F(50,15,<emoji>/15.png)"},                 // face id 50 is image 15
      {u"/s[\"15\"]", "F(50,15,<emoji>/15.png)"},                 // by image index
      {u"/f[\"x3\"]", "T(/f[\"x3\"])"},
      {u"/f[\"\"]", "T(/f[\"\"])"},
      {u"/f[\"-3\"]", "T(/f[\"-3\"])"},
      {u"/f[\"5\"]", "T(/f[\"5\"])"},                             // no face has id 5
      {u"/s[\"50\"]", "T(/s[\"50\"])"},                           // nor image index 50
      {u"/f[\"99999999999\"]", "T(/f[\"99999999999\"])"},
      {u"/f[\"3\"", "T(/f[\"3\")"},
      {u"/f3\"]", "T(/f3\"])"},
      {u"/c[\"/none.png\"]z", "F(-1,-1,/none.png)T(z)"},          // used up even if missing
      {u"/c[\"\"]", "T(/c[\"\"])"},
      {u"/xa", "T(/xa)"},
      {u"a/", "T(a/)"},
      {u"/", "T(/)"},
      {u"//f[\"3\"]", "T(/f[\"3\"])"},
      {u"///f[\"3\"]", "T(/)F(3,3,<emoji>/3.png)"},
      {u"a\nb\r\n", "T(ab\r)"},
      {u"/f/f[\"3\"]", "F(3,3,<emoji>/3.png)"},  // the value is after the first opening mark
      {u"[微笑]/s[\"14\"][微笑]", "T([微笑])F(14,14,<emoji>/14.png)T([微笑])"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.expected) << QString::fromStdU16String(c.text).toStdString();
}

class RichEditUtilTest : public olvex::test::ToolkitTest {
 protected:
  RichEditUtilTest() : ToolkitTest(olvex::test::kSampleSkins) {}
  static void SetUpTestSuite() {
    olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
    ASSERT_EQ(RegisterModule("GifSmiley.so"), kOk);
    ASSERT_EQ(RegisterModule("ImageOleCtrl.so"), kOk);
  }
  void SetUp() override {
    ToolkitTest::SetUp();
    hooks = face::test::LoadHooks(ExeDir() + "GifSmiley.so");
    ASSERT_NE(hooks.calls, nullptr);
    ASSERT_NE(w.Create(0, u"", WS_VISIBLE), 0u);
    edit = new CRichEditUI;
    edit->SetFixedHeight(80);
    dynamic_cast<CContainerUI*>(w.GetPaintManager().GetRoot())->AddAt(edit, 0);
    w.GetPaintManager().UpdateLayout();
    ts = edit->GetTextServices();
    host = edit->GetTextHost();
    picture = GetEmojiDir() + u"0.png";  // a picture the build drew
  }
  void TearDown() override {
    DestroyWindow(w.GetHWND());
    ToolkitTest::TearDown();
  }
  bool Face(int faceId, int size = 24, std::u16string file = {}) {
    return RichEdit_InsertFace(ts, host, file.empty() ? picture : file, faceId, faceId, size);
  }
  face::test::Hooks hooks;
  olvex::test::RecordingWindow w;
  olvex::test::TempDir dir{"richeditutil"};
  CRichEditUI* edit = nullptr;
  ITextServices* ts = nullptr;
  ITextHost* host = nullptr;
  std::u16string picture;
};

TEST_F(RichEditUtilTest, MessageTextDoublesSlashesAndWritesFacesAsCodesAndPicturesAsTags) {
  RichEdit_SetSel(ts, -1, -1);
  RichEdit_InsertText(ts, u"a/b", 0xFFFFFF, 0);
  EXPECT_EQ(RichEdit_GetText(ts), u"a//b");
  RichEdit_InsertText(ts, u" x", 0xFFFFFF, 0);
  ASSERT_TRUE(Face(14));  // [微笑]
  RichEdit_InsertText(ts, u"y/", 0xFFFFFF, 0);
  ASSERT_TRUE(Face(-1));
  ASSERT_TRUE(Face(5000));  // no face of the table has this id: it comes back as nothing
  RichEdit_InsertText(ts, u"/", 0xFFFFFF, 0);
  EXPECT_EQ(edit->GetObjectCount(), 3);
  EXPECT_EQ(RichEdit_GetText(ts), u"a//b x[微笑]y///c[\"" + picture + u"\"]//");
  // What it gives is read back by the decoder as the same faces and pictures.
  EXPECT_EQ(Decode(RichEdit_GetText(ts)), "T(a/b x[微笑]y/)F(-1,-1,<emoji>/0.png)T(/)");

  edit->SetText(u"/", false);
  EXPECT_EQ(RichEdit_GetText(ts), u"//");
  EXPECT_EQ(RichEdit_GetText(nullptr), u"");
}

TEST_F(RichEditUtilTest, TextRangeSelectionAndFormat) {
  RichEdit_InsertText(ts, u"老师", 0x7CC232, 0);
  RichEdit_InsertText(ts, u"  ", 0x7CC232, 100);
  RichEdit_InsertText(ts, u"hi", 0xFFFFFF, 0);
  EXPECT_EQ(edit->GetText(), u"老师  hi");
  EXPECT_EQ(edit->GetCharColor(0), 0xFF32C27Cu) << "a Windows colour value: red 0x32, green 0xC2, blue 0x7C";
  EXPECT_EQ(edit->GetCharColor(4), 0xFFFFFFFFu);
  EXPECT_EQ(edit->GetCharPixelSize(5), 16) << "12 points";
  int s = 0, e = 0;
  edit->GetSel(s, e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 6);
  std::u16string text = u"stale";
  CHARRANGE range{1, 4};
  EXPECT_EQ(RichEdit_GetTextRange(ts, &range, text), 3);
  EXPECT_EQ(text, u"师  ");
  range = CHARRANGE{3, 3};
  EXPECT_EQ(RichEdit_GetTextRange(ts, &range, text), 0);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(RichEdit_GetTextRange(ts, nullptr, text), 0);
}

TEST_F(RichEditUtilTest, InsertFaceRefusesWhatIsNoPictureAndLogsEachRefusal) {
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  std::ofstream(dir / "notes.png") << "text";
  struct Case {
    std::u16string file;
    bool inserted;
    const char* log;
  };
  const Case cases[] = {
      {u"", false, "RichEdit_InsertFace, invalide parameters!"},
      {U16(dir / "missing.png"), false, "RichEdit_InsertFace, invalide http!"},
      {U16(dir.path()), false, "RichEdit_InsertFace, invalide http!"},
      {U16(dir / "pipe.png"), false, "RichEdit_InsertFace, invalide http!"},
      {U16(dir / "notes.png"), false, "RichEdit_InsertFace, invalide http!"},
      {u"/dev/zero", false, "RichEdit_InsertFace, invalide http!"},
      {u"https://example.com/a.png", false, "RichEdit_InsertFace, invalide http!"},
      {u"HTTP://example.com/a.png", true, nullptr},  // an address: drawn as a placeholder
      {picture, true, nullptr},
  };
  int objects = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.file).toStdString());
    const size_t before = nettest::ReadLog().size();
    EXPECT_EQ(RichEdit_InsertFace(ts, host, c.file, -1, -1, 24), c.inserted);
    if (c.inserted) ++objects;
    EXPECT_EQ(edit->GetObjectCount(), objects);
    if (c.log != nullptr) {
      EXPECT_NE(nettest::ReadLog().substr(before).find(c.log), std::string::npos);
    }
  }
  EXPECT_FALSE(RichEdit_InsertFace(ts, nullptr, picture, 1, 1, 24));
  // The face control cannot be made: logged, nothing inserted.
  hooks.failCreations(1);
  const size_t before = nettest::ReadLog().size();
  EXPECT_FALSE(Face(3));
  EXPECT_NE(nettest::ReadLog().substr(before).find("RichEdit_InsertFace, FAILED(hr)!"), std::string::npos);
  EXPECT_EQ(edit->GetObjectCount(), objects);
  // A password field holds no objects.
  edit->SetPasswordMode(true);
  EXPECT_FALSE(Face(3));
  EXPECT_NE(nettest::ReadLog().substr(before).find("RichEdit_InsertFace, pRichEditOle = nullptr!"), std::string::npos);
}

TEST_F(RichEditUtilTest, FaceObjectIsSetUpInOrderAndEveryObjectIsReleased) {
  const int live = hooks.liveCount();
  hooks.clearCalls();
  ASSERT_TRUE(Face(3, 40));
  EXPECT_STREQ(hooks.calls(),
               "SetClientSite\nSetTextServices\nSetTextHost\nSetFaceId(3)\nSetFaceIndex(3)\nSetColor\nSetSize(0,40)\n"
               "SetFileName\n");
  EXPECT_EQ(RichEdit_GetText(ts), u"[发呆]");
  EXPECT_EQ(hooks.liveCount(), live) << "the text keeps the face's data, not the object";
}

// The face control's callback sends a paste to the host instead of letting the edit have it;
// the host inserts it as tagged text: a face of 40 pixels between the runs.
TEST_F(RichEditUtilTest, PastedTaggedTextReachesTheHostAndBecomesAFaceAtSize40) {
  long hr = 0;
  IClassInstance* instance = CreateInstance(face::CLSID_FaceControl, &hr);
  ASSERT_NE(instance, nullptr);
  auto* callback = static_cast<face::IFaceOleCallback*>(instance->QueryInterface(face::IID_IFaceOleCallback));
  instance->Release();
  ASSERT_NE(callback, nullptr);
  callback->SetHostWindow(w.GetHWND());
  callback->SetTextServices(ts);
  ts->TxSendMessage(EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(static_cast<IRichEditOleCallback*>(callback)), nullptr);
  callback->Release();

  std::vector<std::u16string> notes;
  w.onMessage = [&](Message& m) {
    if (m.id != WM_NOTIFY) return;
    const auto* note = reinterpret_cast<const face::FacePasteNotify*>(m.lParam);
    ASSERT_EQ(note->hdr.code, face::kFacePasteCode);
    EXPECT_EQ(note->hdr.hwndFrom, w.GetHWND());
    EXPECT_EQ(note->hdr.idFrom, reinterpret_cast<std::uintptr_t>(ts));
    notes.push_back(note->text);
    RichEdit_InsertTaggedText(ts, host, note->text, 0xFFFFFF);
  };
  SetClipboardText(u"x/f[\"3\"]y");
  auto* text = static_cast<QTextEdit*>(edit->editor());
  text->setFocus();
  QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(notes, (std::vector<std::u16string>{u"x/f[\"3\"]y"}));
  EXPECT_EQ(edit->GetText(), u"x\uFFFCy") << "inserted once, by the host";
  REOBJECT obj;
  obj.cp = 1;
  ASSERT_EQ(edit->GetRichEditOle()->GetObject(REO_IOB_USE_CP, &obj, REO_GETOBJ_POLEOBJ), S_OK);
  RichEditObjectData data;
  obj.poleobj->GetObjectData(&data);
  obj.poleobj->Release();
  EXPECT_EQ(obj.clsid, face::CLSID_FaceControl);
  EXPECT_EQ(data.size, (SIZE{0, 40}));
  EXPECT_EQ(data.faceId, 3);
  EXPECT_EQ(data.file, GetEmojiDir() + u"3.png");
  EXPECT_EQ(RichEdit_GetText(ts), u"x[发呆]y");

  // Copying it back out gives the same tagged text.
  edit->SetSelAll();
  ts->TxSendMessage(WM_COPY, 0, 0, nullptr);
  notes.clear();
  edit->SetText(u"", false);
  ts->TxSendMessage(WM_PASTE, 0, 0, nullptr);
  EXPECT_EQ(notes, (std::vector<std::u16string>{u"x/f[\"3\"]y"}));
}

}  // namespace
