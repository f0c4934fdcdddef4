#include "platform/toolkit/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/toolkit/internal/QtConversions.h"
#include "platform/toolkit/internal/RichTextEditor.h"

namespace platform {

bool ClipboardHasText() {
  if (qApp == nullptr) return false;
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  return mime != nullptr && (mime->hasText() || mime->hasFormat(QLatin1String(kTaggedTextMime)));
}

std::u16string GetClipboardText() {
  if (qApp == nullptr) return {};
  return FromQt(QApplication::clipboard()->text());
}

void SetClipboardText(const std::u16string& text) {
  if (qApp != nullptr) QApplication::clipboard()->setText(ToQt(text));
}

}  // namespace platform
