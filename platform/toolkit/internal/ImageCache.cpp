#include "platform/toolkit/internal/ImageCache.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace platform {
namespace {

struct Entry {
  qint64 size = -1;
  qint64 mtime = -1;
  QImage image;
};

QHash<QString, Entry>& cache() {
  static QHash<QString, Entry> c;  // UI thread only
  return c;
}

}  // namespace

QImage ImageCache::Load(const QString& path) {
  QFileInfo info(path);
  if (!info.isFile()) {
    cache().remove(path);
    return QImage();
  }
  const qint64 size = info.size();
  const qint64 mtime = info.lastModified().toMSecsSinceEpoch();
  auto it = cache().find(path);
  if (it != cache().end() && it->size == size && it->mtime == mtime) return it->image;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  QImage image = reader.read();
  if (cache().size() > 512) cache().clear();  // bounded: skins hold far fewer pictures
  cache().insert(path, Entry{size, mtime, image});
  return image;
}

void ImageCache::Forget(const QString& path) { cache().remove(path); }

}  // namespace platform
