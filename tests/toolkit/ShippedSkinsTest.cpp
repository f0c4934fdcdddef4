// Every skin shipped in skin/ loads, and its image attributes name files that exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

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

}  // namespace
