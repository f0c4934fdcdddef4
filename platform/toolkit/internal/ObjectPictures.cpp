/*
 * Reads local picture files into one entry per path and paints them for rich edit viewports. Find
 * loads an entry on the first request and keeps the outcome, failure included, for later calls, so
 * NaturalSize and Draw agree about a file. For animations, BeginPaint has to run before the Draw
 * calls of a repaint: it drops the recorded places that Draw then adds again. QMovie's frame
 * signal leads to OnFrame, which turns those places into widget updates. The entries are shared
 * without a lock and belong to the UI thread.
 */
#include "platform/toolkit/internal/ObjectPictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

#include "platform/toolkit/RichEditOle.h"
#include "platform/toolkit/internal/QtConversions.h"

namespace platform {
namespace {

constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
// Limits the area, not either side: 10000 x 6000 (60,000,000) passes, 10000 x 7000 (70,000,000)
// exceeds 67,108,864. The count is 64-bit so that large sizes do not overflow.
constexpr qint64 kMaxPicturePixels = 8192LL * 8192LL;

QString DenseVariant(const QString& file) {
  const int dot = file.lastIndexOf(QLatin1Char('.'));
  const int slash = file.lastIndexOf(QLatin1Char('/'));
  if (dot <= slash) return file + QStringLiteral("@2x");
  return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

// Only absolute paths pass; web addresses and relative names are both turned away before any file
// call.
bool IsLocalPath(const QString& file) { return file.startsWith(QLatin1Char('/')); }

}  // namespace

// The size limit is inclusive. An empty regular file returns true with empty `out`, so callers
// test for emptiness themselves; on false `out` is empty too.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out) {
  out.clear();
  if (!IsLocalPath(path)) return false;
  const QByteArray native = QFile::encodeName(path);
  // Opened without blocking and checked on the open descriptor: a pipe or device named like a
  // picture is never read, and a file swapped after a check is not either.
  int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes;
  if (ok) {
    out.resize(static_cast<qsizetype>(st.st_size));
    qint64 done = 0;
    // One read may return fewer bytes than asked for, hence the loop. If the file shrank after
    // fstat, read returns 0 and `out` is cut to what arrived.
    while (done < st.st_size) {
      ssize_t n = ::read(fd, out.data() + done, static_cast<size_t>(st.st_size - done));
      if (n <= 0) break;
      done += n;
    }
    out.resize(static_cast<qsizetype>(done));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

// Judges by content, not by extension, and asks the reader only for format and size without
// decoding the image. Nothing is cached, so each call reads the file again.
bool IsPictureFile(const std::u16string& path) {
  QByteArray bytes;
  if (!ReadRegularFile(ToQt(path), kMaxPictureBytes, bytes) || bytes.isEmpty()) return false;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return reader.canRead() && reader.size().isValid();
}

// The movie reads through `buffer`, which reads from `bytes`. Members are destroyed in reverse
// order, so each reader goes before its source; keep this declaration order.
struct ObjectPictures::Entry {
  QString file;
  bool loaded = false;
  bool available = false;
  QSize size;
  QByteArray bytes;             // the movie reads from here
  std::unique_ptr<QBuffer> buffer;
  std::unique_ptr<QMovie> movie;  // animated pictures only
  QImage still;
  // Where each viewport showed the picture in its last paint of that place.
  std::map<QWidget*, std::pair<QPointer<QWidget>, QVector<QRectF>>> shown;
};

ObjectPictures& ObjectPictures::Instance() {
  static ObjectPictures* p = new ObjectPictures();  // UI thread; lives as long as the process
  return *p;
}

ObjectPictures::ObjectPictures() = default;
ObjectPictures::~ObjectPictures() = default;

// Never returns null. The entry is allocated separately and is not removed from the map, so the
// pointer stays valid while other files are added; the frame connection below relies on that.
ObjectPictures::Entry* ObjectPictures::Find(const QString& file) {
  auto it = entries_.find(file);
  if (it != entries_.end()) return it->second.get();
  auto e = std::make_unique<Entry>();
  e->file = file;
  Entry* entry = e.get();
  entries_[file] = std::move(e);
  if (ReadRegularFile(file, kMaxPictureBytes, entry->bytes) && !entry->bytes.isEmpty()) {
    entry->buffer = std::make_unique<QBuffer>(&entry->bytes);
    entry->buffer->open(QIODevice::ReadOnly);
    QImageReader probe(entry->buffer.get());
    // A picture far larger than any screen is not decoded: it is drawn as a placeholder.
    if (probe.canRead() && probe.size().isValid() &&
        static_cast<qint64>(probe.size().width()) * probe.size().height() <= kMaxPicturePixels) {
      entry->size = probe.size();
      // An image count of 0 means the format does not tell, so such a picture is treated as
      // animated as well.
      const bool animated = probe.supportsAnimation() && probe.imageCount() != 1;
      // Probing may have moved the read position; the real decoder has to start at the first byte.
      entry->buffer->seek(0);
      if (animated) {
        entry->movie = std::make_unique<QMovie>(entry->buffer.get());
        entry->movie->setCacheMode(QMovie::CacheAll);
        // Decodes the first frame so that the first Draw has an image. The signal is connected
        // afterwards, so this jump does not reach OnFrame.
        entry->movie->jumpToFrame(0);
        QObject::connect(entry->movie.get(), &QMovie::frameChanged, this, [this, entry](int) { OnFrame(entry); });
      } else {
        QImageReader reader(entry->buffer.get());
        entry->still = reader.read();
        entry->buffer.reset();
        entry->bytes.clear();
      }
      entry->available = entry->size.isValid() && (entry->movie != nullptr || !entry->still.isNull());
    }
  }
  // Released in order of dependence: the movie, then its buffer, then the bytes.
  if (!entry->available) {
    entry->movie.reset();
    entry->buffer.reset();
    entry->bytes.clear();
  }
  entry->loaded = true;
  return entry;
}

QSize ObjectPictures::NaturalSize(const QString& file) {
  Entry* e = Find(file);
  return e->available ? e->size : QSize();
}

void ObjectPictures::Draw(QPainter& painter, const QRectF& rect, const QString& file, QWidget* viewport) {
  Entry* e = Find(file);
  // A dense screen draws the @2x picture when there is one.
  if (e->available && painter.device() != nullptr && painter.device()->devicePixelRatioF() > 1.0) {
    // The dense picture is drawn into the same `rect`, so it changes sharpness and not layout. A
    // missing variant is remembered as unavailable and its file is not tried at every paint.
    Entry* dense = Find(DenseVariant(file));
    if (dense->available) e = dense;
  }
  if (!e->available) {
    // An address or a missing picture: a quiet frame of the object's size, nothing fetched.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.setBrush(QColor(128, 128, 128, 60));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (e->movie) {
    painter.drawImage(rect, e->movie->currentImage());
    if (viewport != nullptr) {
      // The place is recorded before the movie starts, because start() can emit frameChanged at
      // once; OnFrame would then find no viewport and pause the movie.
      auto& slot = e->shown[viewport];
      slot.first = viewport;
      slot.second.push_back(rect);
      if (e->movie->state() != QMovie::Running) {
        if (e->movie->state() == QMovie::Paused) e->movie->setPaused(false);
        else e->movie->start();
      }
    }
  } else {
    painter.drawImage(rect, e->still);
  }
  painter.restore();
}

// Only places touching `area` are dropped. With an area covering y 0 to 50, a picture at y 60
// keeps its record, since this paint will not draw it again.
void ObjectPictures::BeginPaint(QWidget* viewport, const QRect& area) {
  for (auto& [file, e] : entries_) {
    auto it = e->shown.find(viewport);
    if (it == e->shown.end()) continue;
    auto& rects = it->second.second;
    rects.erase(std::remove_if(rects.begin(), rects.end(), [&](const QRectF& r) { return area.intersects(r.toAlignedRect()); }),
                rects.end());
    if (rects.isEmpty()) e->shown.erase(it);
  }
}

void ObjectPictures::Forget(QWidget* viewport) {
  for (auto& [file, e] : entries_) e->shown.erase(viewport);
}

// Widgets that have been destroyed are removed here through their QPointer. Hidden or scrolled-out
// ones keep their places but do not count as seen.
void ObjectPictures::OnFrame(Entry* e) {
  bool seen = false;
  for (auto it = e->shown.begin(); it != e->shown.end();) {
    QWidget* w = it->second.first.data();
    if (w == nullptr) {
      it = e->shown.erase(it);
      continue;
    }
    if (w->isVisible()) {
      const QRegion visible = w->visibleRegion();
      for (const QRectF& r : it->second.second) {
        const QRect box = r.toAlignedRect();
        if (visible.intersects(box)) {
          w->update(box);
          seen = true;
        }
      }
    }
    ++it;
  }
  // Nobody sees it: no timer until a viewport draws it again.
  if (!seen && e->movie) e->movie->setPaused(true);
}

int ObjectPictures::RunningAnimationCount() const {
  int n = 0;
  for (const auto& [file, e] : entries_)
    if (e->movie && e->movie->state() == QMovie::Running) ++n;
  return n;
}

bool ObjectPictures::IsAnimationRunning(const QString& file) const {
  auto it = entries_.find(file);
  return it != entries_.end() && it->second->movie && it->second->movie->state() == QMovie::Running;
}

}  // namespace platform
