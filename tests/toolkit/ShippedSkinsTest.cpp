// Every skin shipped in skin/ loads, and its image attributes name files that exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "platform/toolkit/ContainerUI.h"
#include "platform/toolkit/internal/ControlWidget.h"
#include "platform/toolkit/SkinBuilder.h"
#include "tests/support/ToolkitFixture.h"

using namespace platform;

namespace {

TEST(ShippedSkins, EverySkinLoadsAndItsBackgroundPicturesExist) {
  olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
  QDir dir(QString::fromUtf8(std::getenv("OLVEX_SOURCE_DIR")) + QStringLiteral("/skin"));
  ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
  const QStringList skins = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
  for (const QString& name : skins) {
    SCOPED_TRACE(name.toStdString());
    CPaintManagerUI pm;
    SkinResult r = SkinBuilder::LoadFile(dir.filePath(name).toStdU16String(), pm);
    EXPECT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
    if (!r.ok()) continue;
    pm.AttachRoot(r.root);
    pm.ForEachControl([&](CControlUI* c) {
      const ImageSpec& bk = ParseImageSpec(c->GetBkImage()).value_or(ImageSpec{});
      if (bk.empty()) return;
      QString path = bk.file[0] == u'/' ? ToQt(bk.file) : dir.filePath(ToQt(bk.file));
      EXPECT_TRUE(QFileInfo(path).isFile()) << "missing picture " << path.toStdString() << " of "
                                            << ToQt(c->GetName()).toStdString();
    });
  }
}

// The tenant window's error line appears in room kept for it: the confirm button stays where it
// was (it moved down by the line's 30 pixels).
TEST(ShippedSkins, TenantErrorLineDoesNotMoveTheConfirmButton) {
  olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
  const QString file = QString::fromUtf8(std::getenv("OLVEX_SOURCE_DIR")) + QStringLiteral("/skin/tenants_wnd.xml");
  CPaintManagerUI pm;
  SkinResult r = SkinBuilder::LoadFile(file.toStdU16String(), pm);
  ASSERT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
  pm.AttachRoot(r.root);
  pm.SetClientSize(r.window.size);
  CControlUI* error = pm.FindControl(u"error.text");
  CControlUI* confirm = pm.FindControl(u"confirm.btn");
  ASSERT_NE(error, nullptr);
  ASSERT_NE(confirm, nullptr);
  ASSERT_FALSE(error->IsVisible());
  const RECT before = confirm->GetPos();
  error->SetVisible(true);
  pm.UpdateLayout();
  EXPECT_EQ(confirm->GetPos(), before);
  const RECT line = error->GetPos();
  EXPECT_EQ(line.Height(), 24);
  EXPECT_LE(line.bottom, before.top);  // above the button, not over it
}

// Each waiting animation's ground is exactly the colour of the window it sits in, in every frame:
// a ground a little off shows as a square around the animation (plainly at 200 %, where the
// picture is drawn pixel for pixel).
TEST(ShippedSkins, WaitingAnimationsSitOnTheirWindowsGround) {
  olvex::test::SetUpToolkit(olvex::test::kSampleSkins);
  const QString skin = QString::fromUtf8(std::getenv("OLVEX_SOURCE_DIR")) + QStringLiteral("/skin/");
  struct Case {
    const char* skinFile;
    const char16_t* picture;
  };
  for (const Case& c : {Case{"live_platform.xml", u"live_waiting.gif"}, Case{"back_loading_wnd.xml", u"loading.gif"},
                        Case{"join_loading_wnd.xml", u"loading.gif"}}) {
    SCOPED_TRACE(c.skinFile);
    CPaintManagerUI pm;
    SkinResult r = SkinBuilder::LoadFile((skin + QString::fromUtf8(c.skinFile)).toStdU16String(), pm);
    ASSERT_TRUE(r.ok()) << QString::fromStdU16String(r.error).toStdString();
    pm.AttachRoot(r.root);
    CControlUI* gif = nullptr;  // each of these windows holds one animation
    pm.ForEachControl([&](CControlUI* control) {
      if (gif == nullptr && control->GetClass() == u"GifAnim") gif = control;
    });
    ASSERT_NE(gif, nullptr);
    COLOR ground = 0;
    for (CControlUI* p = gif->GetParent(); p != nullptr && ground == 0; p = p->GetParent()) ground = p->GetBkColor();
    ASSERT_NE(ground, 0u);
    QImageReader reader(skin + QStringLiteral("image/") + QString::fromStdU16String(c.picture));
    int frames = 0;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read(), ++frames) {
      const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
      for (QPoint corner : {QPoint(0, 0), QPoint(img.width() - 1, 0), QPoint(0, img.height() - 1),
                            QPoint(img.width() - 1, img.height() - 1)})
        EXPECT_EQ(img.pixel(corner), ground) << "frame " << frames << std::hex << " pixel " << img.pixel(corner);
    }
    EXPECT_GT(frames, 1) << reader.fileName().toStdString() << ": " << reader.errorString().toStdString();
  }
}

}  // namespace
