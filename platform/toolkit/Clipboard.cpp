#include "platform/toolkit/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace platform {

bool ClipboardHasText() {
  if (qApp == nullptr) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

}  // namespace platform
