/*
 * Prepares the shared application and its UTF-16 resource path before each test, then pumps events
 * afterwards; a later SetUpToolkit call replaces the folder for the whole process.
 */
#include "tests/support/ToolkitFixture.h"

#include <QString>

#include "platform/toolkit/Application.h"
#include "tests/support/EventPump.h"
#include "tests/support/Files.h"

namespace olvex::test {

void SetUpToolkit(std::string_view skinFolder) {
  platform::Application::EnsureForTests();
  platform::Application::SetResourcePath(QString::fromStdString(SourcePath(skinFolder)).toStdU16String());
}

void ToolkitTest::SetUp() { SetUpToolkit(skinFolder_); }

void ToolkitTest::TearDown() { Pump(); }

}  // namespace olvex::test
