// Skins: attribute values, both image forms, layouts from attributes, malformed files.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>

#include <functional>

#include "platform/toolkit/AttributeValues.h"
#include "platform/toolkit/ButtonUI.h"
#include "platform/toolkit/ControlFactory.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/internal/FontResolver.h"
#include "platform/toolkit/internal/ImageCache.h"
#include "platform/toolkit/GifAnimUI.h"
#include "platform/toolkit/ProgressUI.h"
#include "platform/toolkit/HorizontalLayoutUI.h"
#include "platform/toolkit/LabelUI.h"
#include "platform/toolkit/OptionUI.h"
#include "platform/toolkit/RichEditUI.h"
#include "platform/toolkit/SkinBuilder.h"
#include "platform/toolkit/internal/TextLayout.h"
#include "platform/toolkit/VerticalLayoutUI.h"
#include "platform/toolkit/WindowFunctions.h"
#include "tests/support/EventPump.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

// Loads skins written as strings through SkinBuilder into a CPaintManagerUI, then checks the
// controls, window settings, error texts, geometry and painted pixels that result. The value
// parsers, the run-time control factory, label line breaking and image loading are also called
// directly. A loaded root comes back in SkinResult: a test that passes it to AttachRoot leaves it
// with the manager, and one that does not attach it deletes it itself. Sizes must be set on the
// manager before positions or pixels are read.
class SkinTest : public olvex::test::ToolkitTest {
 protected:
  SkinTest() : ToolkitTest(olvex::test::kSampleSkins) {}
};

TEST(AttributeValues, ColoursRectanglesAndImages) {
  // Eight digits carry the alpha first: in 0xff32c27c the ff is alpha and 32c27c the colour.
  EXPECT_EQ(ParseColor(u"0xff32c27c"), 0xff32c27cu);
  EXPECT_EQ(ParseColor(u"0x8000FF00"), 0x8000ff00u);
  EXPECT_EQ(ParseColor(u"#32c27c"), 0xff32c27cu);  // six digits are opaque
  // Seven digits fail rather than being padded, so a mistyped colour does not load as some other
  // colour.
  EXPECT_FALSE(ParseColor(u"0xff32c27"));
  EXPECT_FALSE(ParseColor(u"0xgg32c27c"));
  EXPECT_EQ(ParseRect(u"34,0,34,0"), (RECT{34, 0, 34, 0}));
  // Spaces around each number are skipped and negative numbers are accepted.
  EXPECT_EQ(ParseRect(u" 10 , -2,3,4 "), (RECT{10, -2, 3, 4}));
  // Trailing numbers left out count as zero, while a fifth number, tested below, makes the whole
  // value invalid.
  EXPECT_EQ(ParseRect(u"5,6"), (RECT{5, 6, 0, 0}));
  EXPECT_FALSE(ParseRect(u"1,x,3,4"));
  EXPECT_FALSE(ParseRect(u"1,2,3,4,5"));

  // Without key='value' pairs the whole string is the path. Backslashes become slashes, and dest
  // stays unset, which is not the same as a rectangle of zeros.
  auto plain = ParseImageSpec(u"image\\logo.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->file, u"image/logo.png");
  EXPECT_FALSE(plain->dest);
  // Pairs may be separated by more than one space; here there are two before dest.
  auto keyed = ParseImageSpec(u"file='image\\combo_close_icon.png'  dest='10,15,26,25' fade='128'");
  ASSERT_TRUE(keyed);
  EXPECT_EQ(keyed->file, u"image/combo_close_icon.png");
  EXPECT_EQ(keyed->dest, (RECT{10, 15, 26, 25}));
  EXPECT_EQ(keyed->fade, 128);
  EXPECT_FALSE(ParseImageSpec(u"file='image\\a.png' dest='1,2"));  // unclosed quote
  // One bad value inside the description rejects all of it, even though the file name was read
  // correctly.
  EXPECT_FALSE(ParseImageSpec(u"file='a.png' dest='1,z,3,4'"));
}

// One control per row: its XML, then what must hold after loading.
struct AttrCase {
  const char16_t* xml;
  // An ASSERT in a check returns from that function only, so the loop still deletes the root and
  // goes on to the next row.
  std::function<void(CControlUI*)> check;
};

TEST_F(SkinTest, AttributesOfEveryKindReachTheControls) {
  const AttrCase cases[] = {
      {u"<Control name=\"c\" bkcolor=\"0xff32c27c\" width=\"224\" height=\"126\" padding=\"0,6,0,0\"/>",
       [](CControlUI* c) {
         EXPECT_EQ(c->GetName(), u"c");
         EXPECT_EQ(c->GetBkColor(), 0xff32c27cu);
         EXPECT_EQ(c->GetFixedWidth(), 224);
         EXPECT_EQ(c->GetFixedHeight(), 126);
         // The order is left, top, right, bottom, so the 6 is padding on the top edge.
         EXPECT_EQ(c->GetPadding(), (RECT{0, 6, 0, 0}));
       }},
      {u"<Label text=\"标题\" textcolor=\"0xffa6a6a6\" font=\"1\" endellipsis=\"true\" wordbreak=\"true\"/>",
       [](CControlUI* c) {
         auto* l = dynamic_cast<CLabelUI*>(c);
         ASSERT_NE(l, nullptr);
         EXPECT_EQ(l->GetText(), u"标题");
         EXPECT_EQ(l->GetTextColor(), 0xffa6a6a6u);
         // This skin declares no font 1: the label stores the number, and loading does not depend
         // on the font being there.
         EXPECT_EQ(l->GetFont(), 1);
         EXPECT_TRUE(l->IsEndEllipsis());
         EXPECT_TRUE(l->IsWordBreak());
       }},
      {u"<Button bkcolor=\"0xff32c27c\" hotbkcolor=\"0xff5bce96\" pushedbkcolor=\"0xff228756\" tooltip=\"进入\"/>",
       [](CControlUI* c) {
         auto* b = dynamic_cast<CButtonUI*>(c);
         ASSERT_NE(b, nullptr);
         EXPECT_EQ(b->GetHotBkColor(), 0xff5bce96u);
         EXPECT_EQ(b->GetPushedBkColor(), 0xff228756u);
         EXPECT_EQ(b->GetToolTip(), u"进入");
       }},
      {u"<VerticalLayout inset=\"10,8,10,8\" childpadding=\"44\" vscrollbar=\"true\" borderround=\"4,4\" "
       u"bkimage=\"file='image\\black.png' fade='128'\"/>",
       [](CControlUI* c) {
         auto* v = dynamic_cast<CVerticalLayoutUI*>(c);
         ASSERT_NE(v, nullptr);
         EXPECT_EQ(v->GetInset(), (RECT{10, 8, 10, 8}));
         EXPECT_EQ(v->GetChildPadding(), 44);
         EXPECT_TRUE(v->IsScrollable());
         EXPECT_EQ(v->GetBorderRound(), (SIZE{4, 4}));
         // The control hands back the description exactly as written, backslash included; the
         // change to slashes belongs to ParseImageSpec.
         EXPECT_EQ(v->GetBkImage(), u"file='image\\black.png' fade='128'");
       }},
      {u"<RichEdit readonly=\"true\" maxchar=\"11\" password=\"true\" text=\"abc\"/>",
       [](CControlUI* c) {
         auto* e = dynamic_cast<CRichEditUI*>(c);
         ASSERT_NE(e, nullptr);
         EXPECT_TRUE(e->IsReadOnly());
         EXPECT_TRUE(e->IsPasswordMode());
         EXPECT_EQ(e->GetLimitText(), 11);
         // Password mode does not alter what GetText returns, and three characters are within the
         // limit of 11.
         EXPECT_EQ(e->GetText(), u"abc");
       }},
      {u"<Option group=\"login\" selected=\"true\" visible=\"false\" enabled=\"false\"/>",
       [](CControlUI* c) {
         auto* o = dynamic_cast<COptionUI*>(c);
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->GetGroup(), u"login");
         EXPECT_TRUE(o->IsSelected());
         EXPECT_FALSE(o->IsVisible());
         EXPECT_FALSE(o->IsEnabled());
       }},
      {u"<Control float=\"true\" pos=\"175,0,265,53\"/>",
       [](CControlUI* c) {
         EXPECT_TRUE(c->IsFloat());
         EXPECT_EQ(c->GetFloatPos(), (RECT{175, 0, 265, 53}));
         // pos holds edges, not a size: 265 - 175 = 90 wide and 53 - 0 = 53 high. The fixed size
         // follows from it without width or height attributes.
         EXPECT_EQ(c->GetFixedWidth(), 90);
         EXPECT_EQ(c->GetFixedHeight(), 53);
       }},
  };
  for (const AttrCase& tc : cases) {
    SCOPED_TRACE(std::string(QString::fromStdU16String(tc.xml).toUtf8().constData()));
    // A new manager for each row keeps fonts and defaults of one skin from reaching the next.
    CPaintManagerUI pm;
    SkinResult r = SkinBuilder::LoadString(tc.xml, u".", pm);
    // Unlike an ASSERT within a check, this one ends the whole test, since without a root there is
    // nothing to check.
    ASSERT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
    tc.check(r.root);
    // The root was never attached to pm, so it is freed here.
    delete r.root;
  }
}

TEST_F(SkinTest, MalformedSkinsFailWithAClearErrorAndNoControls) {
  struct Bad {
    const char16_t* xml;
    // A part of the expected message; the test searches for it and does not compare the full text.
    const char16_t* clue;
  };
  std::u16string deep = u"<Window>";
  // The tags are never closed, yet the expected error is about depth, so the limit has to act
  // while the elements are being read and not after the end is reached. A reader that recursed
  // without a limit could exhaust the stack here.
  for (int i = 0; i < 100000; ++i) deep += u"<VerticalLayout>";
  // The first row keeps a pointer into deep, so deep must neither change nor go away while cases
  // is in use.
  const Bad cases[] = {
      {deep.c_str(), u"controls nested too deep"},
      {u"<Window><VerticalLayout><Label text=\"a\"></VerticalLayout></Window>", u"line 1"},
      {u"<Window><Label bkcolor=\"0xzz00ff00\"/></Window>", u"bad colour '0xzz00ff00' for 'bkcolor'"},
      {u"<Window><Label padding=\"1,a,3,4\"/></Window>", u"bad rectangle"},
      {u"<Window><Label bkimage=\"file='a.png\"/></Window>", u"bad image description"},
      {u"<Window><Label visible=\"yes\"/></Window>", u"bad boolean"},
      {u"<Window><Fancy/></Window>", u"unknown control 'Fancy'"},
      {u"<Window><Label><Button/></Label></Window>", u"'Label' cannot hold 'Button'"},
      {u"<Window><Label/><Label/></Window>", u"more than one root control"},
      {u"<Window size=\"400,300\"></Window>", u"no control"},
      {u"", u"Premature end of document"},
  };
  std::vector<std::string> reported;
  // The handler refers to the local vector, so it has to be unset before the test returns. The
  // loop below uses EXPECT and no ASSERT, because an early return would leave the handler pointing
  // at a dead vector.
  SetSkinErrorHandler([&](const std::string&, const std::string& message) { reported.push_back(message); });
  for (const Bad& tc : cases) {
    SCOPED_TRACE(QString::fromStdU16String(tc.xml).toStdString());
    CPaintManagerUI pm;
    // The last argument is the name that error messages start with.
    SkinResult r = SkinBuilder::LoadString(tc.xml, u".", pm, {}, u"bad.xml");
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.root, nullptr);
    EXPECT_NE(r.error.find(tc.clue), std::u16string::npos) << QString::fromStdU16String(r.error).toStdString();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(r.error.rfind(u"bad.xml", 0), 0u);  // names the file
  }
  SetSkinErrorHandler(nullptr);
  // Each row loads once, so equal counts mean that failures reach the handler without being
  // dropped or doubled.
  EXPECT_EQ(reported.size(), std::size(cases));
}

TEST_F(SkinTest, FontsDefaultsAndIncludesOfAWindowSkin) {
  // An Include is read from a real file, looked up in the folder given as the second argument of
  // LoadString.
  QTemporaryDir dir;
  QFile part(dir.filePath("row.xml"));
  ASSERT_TRUE(part.open(QIODevice::WriteOnly));
  part.write("<HorizontalLayout name=\"row\"><Button name=\"inner.btn\"/></HorizontalLayout>");
  // Closing flushes the text to disk; before that the loader could find an empty file.
  part.close();
  CPaintManagerUI pm;
  // The value of Default is itself a list of attributes, its quotes written as &quot; so that they
  // survive inside an attribute. inner.btn sets no height and gets 30 from it; b sets 40 and keeps
  // 40.
  SkinResult r = SkinBuilder::LoadString(
      u"<Window size=\"360,386\" caption=\"0,0,0,30\">"
      u"<Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/><Font id=\"1\" size=\"14\" bold=\"true\"/>"
      u"<Default name=\"Button\" value=\"textcolor=&quot;0xffffffff&quot; height=&quot;30&quot;\"/>"
      u"<VerticalLayout><Include source=\"row.xml\"/><Button name=\"b\" height=\"40\"/></VerticalLayout></Window>",
      dir.path().toStdU16String(), pm);
  ASSERT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
  EXPECT_EQ(r.window.size, (SIZE{360, 386}));
  EXPECT_EQ(r.window.caption, (RECT{0, 0, 0, 30}));
  EXPECT_EQ(pm.GetFont(1).size, 14);
  EXPECT_TRUE(pm.GetFont(1).bold);
  // Font 0 is the one marked default, so its name is expected here and not that of font 1.
  EXPECT_EQ(pm.GetDefaultFont().name, u"微软雅黑");
  // The button is found from the outer root although it was declared in the included file, two
  // levels down.
  auto* inner = dynamic_cast<CButtonUI*>(r.root->FindControl(u"inner.btn"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetTextColor(), 0xffffffffu);  // the default of its class
  EXPECT_EQ(inner->GetFixedHeight(), 30);
  EXPECT_EQ(r.root->FindControlAs<CButtonUI>(u"b")->GetFixedHeight(), 40);  // own value wins
  delete r.root;
}

// Layout of fixed and stretching children, with inset, padding and child padding.
TEST_F(SkinTest, LayoutsPlaceFixedAndStretchingChildren) {
  CPaintManagerUI pm;
  SkinResult r = SkinBuilder::LoadString(
      u"<VerticalLayout inset=\"10,10,10,10\" childpadding=\"5\">"
      u"<Control name=\"top\" height=\"40\"/>"
      u"<Control name=\"fill\"/>"
      u"<HorizontalLayout name=\"row\" height=\"30\" childpadding=\"4\">"
      u"<Control name=\"a\" width=\"50\" padding=\"2,0,0,0\"/><Control name=\"b\"/><Control name=\"c\" width=\"20\"/>"
      u"</HorizontalLayout></VerticalLayout>",
      u".", pm);
  ASSERT_TRUE(r.ok());
  pm.AttachRoot(r.root);
  // With an inset of 10 on every side, 300 by 200 leaves 280 by 180 for the children, starting at
  // (10, 10). The positions below are read without asking for a layout.
  pm.SetClientSize(SIZE{300, 200});
  // Height 40 ends at 50, and the child padding of 5 puts the next child at 55.
  EXPECT_EQ(pm.FindControl(u"top")->GetPos(), (RECT{10, 10, 290, 50}));
  // 180 inner height - 40 - 30 - 2*5 = 100 for the stretching child.
  EXPECT_EQ(pm.FindControl(u"fill")->GetPos(), (RECT{10, 55, 290, 155}));
  // The stretching child ends at 155, so the row starts at 160 and ends at 190, exactly where the
  // bottom inset begins.
  EXPECT_EQ(pm.FindControl(u"row")->GetPos(), (RECT{10, 160, 290, 190}));
  // The child's own left padding moves it from 10 to 12; it ends at 62, and 4 more puts its
  // neighbour at 66.
  EXPECT_EQ(pm.FindControl(u"a")->GetPos(), (RECT{12, 160, 62, 190}));
  // 280 - 2 - 50 - 20 - 2*4 = 200.
  EXPECT_EQ(pm.FindControl(u"b")->GetPos(), (RECT{66, 160, 266, 190}));
  EXPECT_EQ(pm.FindControl(u"c")->GetPos(), (RECT{270, 160, 290, 190}));
  // Hiding a child gives its room to the others.
  pm.FindControl(u"top")->SetVisible(false);
  // The hidden child gives up its 40 pixels and one child padding: 180 - 30 - 5 = 145, so the
  // stretching child runs from 10 to 155 and the row stays where it was.
  EXPECT_EQ(pm.FindControl(u"fill")->GetPos(), (RECT{10, 10, 290, 155}));
}

TEST_F(SkinTest, ControlsMadeAtRunTimeFromAttributePairs) {
  // The second argument has the same name="value" form as a Default in a skin.
  auto* card = CreateControlAs<CVerticalLayoutUI>(u"VerticalLayout", u"width=\"224\" name=\"card\"");
  ASSERT_NE(card, nullptr);
  auto* title = CreateControl(u"Label", u"height=\"48\" text=\"课\" endellipsis=\"true\" name=\"t\"");
  ASSERT_NE(title, nullptr);
  card->Add(title);
  EXPECT_EQ(card->FindControl(u"t"), title);
  EXPECT_EQ(card->GetFixedWidth(), 224);
  // A wrong class name gives null, as does a malformed attribute string, so callers have to test
  // the result before using it.
  EXPECT_EQ(CreateControl(u"NoSuchControl"), nullptr);
  EXPECT_EQ(CreateControl(u"Label", u"height=48"), nullptr);  // unquoted value
  EXPECT_TRUE(card->Remove(title));
  EXPECT_EQ(card->FindControl(u"t"), nullptr);
  delete card;
}

// A picture rewritten on disk is drawn anew when the control is given it again, or at its next
// paint once the file's time says it changed.
TEST_F(SkinTest, RewrittenImageIsShownAnew) {
  QTemporaryDir dir;
  QString file = dir.filePath("logo.png");
  // An ASSERT in here leaves only the lambda; the pixel checks that follow would then report the
  // wrong colour.
  auto writeColour = [&](QColor c) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(file));
  };
  writeColour(Qt::red);
  CPaintManagerUI pm;
  pm.SetSkinFolder(dir.path().toStdU16String());
  auto* c = new CControlUI;
  pm.AttachRoot(c);
  // The control is as large as the picture, so the pixel at (4, 4) lies well inside it.
  pm.SetClientSize(SIZE{8, 8});
  c->SetBkImage(file.toStdU16String());
  // grab() paints the widget at once, so no event loop has to run.
  EXPECT_EQ(c->widget()->grab().toImage().pixelColor(4, 4), QColor(Qt::red));
  writeColour(Qt::blue);
  // The path is unchanged and both saves may fall within one tick of the file time, so setting the
  // image has to refresh it by itself. A cache that trusted path and time alone could still show
  // red.
  c->SetBkImage(file.toStdU16String());
  EXPECT_EQ(c->widget()->grab().toImage().pixelColor(4, 4), QColor(Qt::blue));
  // Rewritten in place at the same size, and only repainted: the next paint reads it again.
  const QDateTime blueTime = QFileInfo(file).lastModified();
  writeColour(Qt::green);
  {
    QFile f(file);
    // ReadWrite keeps the contents, where WriteOnly alone would empty the file. The file must be
    // open for its time to be set.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two seconds past the blue picture's time is a visible change even on a file system with
    // coarse times.
    ASSERT_TRUE(f.setFileTime(blueTime.addSecs(2), QFileDevice::FileModificationTime));
  }
  // SetBkImage is not called again here: the paint itself has to notice the newer time.
  EXPECT_EQ(c->widget()->grab().toImage().pixelColor(4, 4), QColor(Qt::green));
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_NE(c->widget()->grab().toImage().pixelColor(4, 4), QColor(Qt::green)) << "a picture gone is drawn no more";
}

// A two-frame animation (red, then blue), 1 x 1 pixel, looping.
const unsigned char kTwoFrameGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF,
    0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
    0x21, 0xF9, 4, 0, 2, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0,
    0x21, 0xF9, 4, 0, 2, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0,
    0x3B};

// Returns false if the file cannot be opened or is written only in part. The file is closed on
// return, so callers can load it straight away.
bool WriteTwoFrameGif(const QString& path) {
  QFile gif(path);
  return gif.open(QIODevice::WriteOnly) && gif.write(reinterpret_cast<const char*>(kTwoFrameGif), sizeof(kTwoFrameGif)) ==
                                               static_cast<qint64>(sizeof(kTwoFrameGif));
}

TEST_F(SkinTest, AnimatedImagePlaysWhileVisible) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteTwoFrameGif(dir.filePath("wait.gif")));
  CPaintManagerUI pm;
  pm.SetSkinFolder(dir.path().toStdU16String());
  SkinResult r = SkinBuilder::LoadString(u"<GifAnim name=\"live.platform.gif\" bkimage=\"wait.gif\"/>",
                                         dir.path().toStdU16String(), pm);
  ASSERT_TRUE(r.ok());
  pm.AttachRoot(r.root);
  pm.SetClientSize(SIZE{4, 4});
  auto* anim = dynamic_cast<CGifAnimUI*>(r.root);
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->GetFrameCount(), 2);
  EXPECT_TRUE(anim->IsPlaying());
  // Only the control's own visibility changes in this test, and showing it again resumes play
  // without a call to PlayGif.
  anim->SetVisible(false);
  EXPECT_FALSE(anim->IsPlaying());
  anim->SetVisible(true);
  EXPECT_TRUE(anim->IsPlaying());
}

// The loading overlays and the go-live window keep their animations while they are hidden: the
// animation's timer runs only while the picture can be seen, and a pause asked for stays.
TEST_F(SkinTest, AnimatedImageRunsOnlyWhileItsWindowIsOnScreen) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteTwoFrameGif(dir.filePath("wait.gif")));
  // Both starts are tested because the animation joins a window that already exists: it must take
  // up the window's present state and cannot wait for a show or hide to tell it.
  for (const bool createdShown : {true, false}) {
    SCOPED_TRACE(createdShown ? "created shown" : "created hidden");
    olvex::test::RecordingWindow w(u"sample_wnd.xml", u"LoadingWnd");
    const HWND h = w.Create(0, u"", createdShown ? WS_VISIBLE : 0);
    ASSERT_NE(h, 0u);
    auto* root = w.FindControlAs<CContainerUI>(u"root");
    ASSERT_NE(root, nullptr);
    auto* anim = new CGifAnimUI;
    anim->SetAttribute(u"bkimage", dir.filePath("wait.gif").toStdU16String());
    anim->SetFixedHeight(8);
    root->Add(anim);
    olvex::test::PumpFor(100);  // five frames' time
    EXPECT_EQ(anim->IsPlaying(), createdShown);
    if (createdShown) {
      ShowWindow(h, SW_HIDE);
      olvex::test::PumpFor(100);
      EXPECT_FALSE(anim->IsPlaying());
    }
    ShowWindow(h, SW_SHOWNOACTIVATE);
    // Play may resume only once the show has been processed, so this waits up to two seconds and
    // stops as soon as it is true.
    EXPECT_TRUE(olvex::test::PumpUntil([&] { return anim->IsPlaying(); }, 2000));
    // A pause its window asked for stays through a hide and a show.
    anim->PauseGif();
    ShowWindow(h, SW_HIDE);
    ShowWindow(h, SW_SHOWNOACTIVATE);
    // Gives a mistaken restart time to appear before the check that nothing is playing.
    olvex::test::PumpFor(100);
    EXPECT_FALSE(anim->IsPlaying());
    anim->PlayGif();
    EXPECT_TRUE(anim->IsPlaying());
    DestroyWindow(h);
    // Lets messages still queued for the window be handled while w exists.
    olvex::test::Pump();
  }
}

TEST_F(SkinTest, ProgressKeepsItsValueInRange) {
  auto* p = CreateControlAs<CProgressUI>(u"Progress", u"min=\"0\" max=\"100\" value=\"30\"");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetValue(), 30);
  // Values beyond either end are moved to that end and not refused: 150 becomes 100, and -4
  // becomes 0.
  p->SetValue(150);
  EXPECT_EQ(p->GetValue(), 100);
  p->SetValue(-4);
  EXPECT_EQ(p->GetValue(), 0);
  delete p;
}

// What a label shows: one line cut with an ellipsis, or lines broken at words with the last one
// that fits cut (the class card's title: 48 pixels high, two lines).
TEST_F(SkinTest, LabelLinesBreakAtWordsAndEndWithAnEllipsis) {
  QFont font = ToQFont(FontSpec{u"微软雅黑", 14});
  const QString title = QStringLiteral("Introduction to the history of mathematics, part two of seven");
  // The numbers are the width and height in pixels; the two flags are word breaking, then the
  // ellipsis.
  QStringList one = LayoutLabelLines(title, font, 120, 20, false, true);
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one[0].endsWith(QChar(0x2026)));
  // The ellipsis counts towards the width, so text has to be cut until both fit.
  EXPECT_LE(QFontMetrics(font).horizontalAdvance(one[0]), 120);
  EXPECT_EQ(LayoutLabelLines(title, font, 120, 20, false, false), QStringList{title});  // no cut without the flag

  // Long enough to overflow the lines that fit at this width, so the last one must be cut.
  const QString longer = title + QStringLiteral(", with exercises, answers and a long list of further reading");
  QStringList two = LayoutLabelLines(longer, font, 224, 48, true, true);
  // Whole lines only: with a pitch of 20, 48 / 20 gives 2 and the 8 pixels left over stay empty.
  // The pitch depends on the font found on the machine.
  ASSERT_EQ(two.size(), 48 / LabelLinePitch(font));
  EXPECT_TRUE(two.back().endsWith(QChar(0x2026)));
  // The first line must be uncut text. This needs at least two lines, so a pitch of at most 24:
  // with a single line, front and back would be the same and end in an ellipsis.
  EXPECT_TRUE(longer.startsWith(two.front())) << two.join(QStringLiteral("|")).toStdString();
  // Room enough: every word shown, nothing cut.
  QStringList all = LayoutLabelLines(QStringLiteral("short title"), font, 224, 48, true, true);
  EXPECT_EQ(all, QStringList{QStringLiteral("short title")});
}

}  // namespace

// Pictures are read by what their first bytes say, whatever their name: a cover saved as ".jpg"
// may be a PNG; a file in a format the program does not use is no picture.
TEST(ImageFormats, TakenFromTheContentAndOnlyThoseTheProgramUses) {
  QTemporaryDir dir;
  // Unequal sides, so a picture with width and height swapped would be noticed.
  QImage red(4, 3, QImage::Format_ARGB32);
  red.fill(Qt::red);
  // The second argument of save picks the format and overrides the file's extension.
  ASSERT_TRUE(red.save(dir.filePath("png-named.jpg"), "png"));
  ASSERT_TRUE(red.save(dir.filePath("real.jpg"), "jpeg"));
  ASSERT_TRUE(red.save(dir.filePath("bitmap.png"), "bmp"));
  QFile svg(dir.filePath("vector.png"));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\"/>");
  svg.close();
  const struct {
    const char* file;
    bool picture;
  } cases[] = {{"png-named.jpg", true}, {"real.jpg", true}, {"bitmap.png", true}, {"vector.png", false}, {"missing.png", false}};
  for (const auto& c : cases) {
    // A file that is absent or of an unused format gives a null image, so one comparison covers
    // both outcomes.
    const QImage image = ImageCache::Load(dir.filePath(c.file));
    EXPECT_EQ(!image.isNull(), c.picture) << c.file;
    if (c.picture) {
      // Only the size is compared; JPEG need not give back the exact red.
      EXPECT_EQ(image.size(), QSize(4, 3)) << c.file;
    }
  }
}
