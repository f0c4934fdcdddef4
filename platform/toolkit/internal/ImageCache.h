// Decoded pictures shared by the controls (toolkit-internal). An entry is keyed by the file's
// path, size and modification time, so a rewritten file is decoded again.
#pragma once

#include <QImage>
#include <QString>

namespace platform {

class ImageCache {
 public:
  // A null image when the file cannot be read or is not a PNG, JPEG, GIF or BMP picture.
  static QImage Load(const QString& path);
  static void Forget(const QString& path);
};

}  // namespace platform
