// Pictures of the objects inside rich edits (toolkit-internal): one shared entry per picture
// file, an animation (QMovie) for an animated one. Drawing a frame records where the editor's
// viewport showed it; each new frame repaints exactly those places of the viewports that still
// show them on screen, and an animation that no viewport shows is paused (no timer runs for it)
// until it is drawn again.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

#include <map>
#include <memory>

class QMovie;
class QPainter;
class QWidget;
class QBuffer;

namespace platform {

class ObjectPictures : public QObject {
 public:
  static ObjectPictures& Instance();

  // The picture's size in device-independent pixels; empty when it is no readable picture
  // (a missing file, a device, a pipe, a folder, an address).
  QSize NaturalSize(const QString& file);
  // Draws the current frame into `rect`, or a placeholder when the picture is unavailable.
  // `viewport` (may be null) is where the painter paints.
  void Draw(QPainter& painter, const QRectF& rect, const QString& file, QWidget* viewport);
  // A viewport is about to repaint `area`: what it showed there is drawn anew (or not at all).
  void BeginPaint(QWidget* viewport, const QRect& area);
  void Forget(QWidget* viewport);

  // Test hooks.
  int RunningAnimationCount() const;
  bool IsAnimationRunning(const QString& file) const;
  int EntryCount() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry;
  ObjectPictures();
  ~ObjectPictures() override;
  Entry* Find(const QString& file);
  void OnFrame(Entry* entry);
  std::map<QString, std::unique_ptr<Entry>> entries_;
};

// Reads a regular file of at most `maxBytes` without blocking on devices or pipes; false for
// anything else.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out);

}  // namespace platform
