#include "platform/toolkit/internal/ImageCache.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImageReader>

namespace platform {
namespace {

struct Entry {
  qint64 size = -1;
  qint64 mtime = -1;  // ns
  QImage image;
};

QHash<QString, Entry>& cache() {
  static QHash<QString, Entry> c;  // UI thread only
  return c;
}

// The formats the program's pictures come in (skins, logos, covers, faces), told by their first
// bytes, whatever the file's name says: a downloaded cover is saved as ".jpg" whatever it is.
// Naming the format keeps Qt from asking every image plugin it has whether it can read the
// file, which loads all of them (SVG, TIFF, WebP, MNG ... with their libraries).
QByteArray FormatOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = file.read(8);
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (head.startsWith("\xff\xd8\xff")) return "jpeg";
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
  if (head.startsWith("BM")) return "bmp";
  return {};
}

}  // namespace

QImage ImageCache::Load(const QString& path) {
  // Asked at every paint of a picture: one stat, no date conversion (that reads the time zone).
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    cache().remove(path);
    return QImage();
  }
  const qint64 size = st.st_size;
  const qint64 mtime = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto it = cache().find(path);
  if (it != cache().end() && it->size == size && it->mtime == mtime) return it->image;
  const QByteArray format = FormatOf(path);
  QImage image;
  if (!format.isEmpty()) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    image = reader.read();
  }
  if (cache().size() > 512) cache().clear();  // bounded: skins hold far fewer pictures
  cache().insert(path, Entry{size, mtime, image});
  return image;
}

void ImageCache::Forget(const QString& path) { cache().remove(path); }

}  // namespace platform
