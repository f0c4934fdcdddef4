// Draws the chat's 90 faces into the emoji folder: for each face of the program's emoji table a
// short looping animation of a glyph of the system's colour emoji font, at 24 pixels ("N.png",
// the table's file name) and at 48 ("N@2x.png"). The pictures are GIF animations (the readers
// tell the format by content, not by name). Each file is decoded again and compared frame by
// frame with what was drawn, so a broken picture fails the build.
//
//   olvex-face-pictures OUTPUT_FOLDER
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

#include <cstdio>
#include <map>

#include "app/GlobalData.h"
#include "tools/face-pictures/GifWriter.h"

namespace {

enum class Motion { Bob, Pulse, Tilt, Shake };

struct Glyph {
  const char32_t* text;
  Motion motion;
};

// The glyph of each face, by image index.
const std::map<int, Glyph> kGlyphs = {
    {0, {U"\U0001F62E", Motion::Pulse}},   {1, {U"\U0001F612", Motion::Tilt}},    {2, {U"\U0001F60D", Motion::Pulse}},
    {3, {U"\U0001F636", Motion::Bob}},     {4, {U"\U0001F60E", Motion::Tilt}},    {6, {U"\U0001F60A", Motion::Bob}},
    {7, {U"\U0001F910", Motion::Shake}},   {8, {U"\U0001F634", Motion::Bob}},     {9, {U"\U0001F62D", Motion::Shake}},
    {10, {U"\U0001F605", Motion::Tilt}},   {11, {U"\U0001F621", Motion::Shake}},  {12, {U"\U0001F61C", Motion::Tilt}},
    {13, {U"\U0001F601", Motion::Bob}},    {14, {U"\U0001F642", Motion::Bob}},    {15, {U"\U0001F61E", Motion::Bob}},
    {16, {U"\U0001F576", Motion::Tilt}},   {18, {U"\U0001F62B", Motion::Shake}},  {19, {U"\U0001F92E", Motion::Pulse}},
    {20, {U"\U0001F92D", Motion::Tilt}},   {21, {U"\U0001F970", Motion::Pulse}},  {22, {U"\U0001F644", Motion::Tilt}},
    {23, {U"\U0001F624", Motion::Shake}},  {24, {U"\U0001F924", Motion::Bob}},    {25, {U"\U0001F971", Motion::Pulse}},
    {26, {U"\U0001F631", Motion::Shake}},  {27, {U"\U0001F613", Motion::Bob}},    {28, {U"\U0001F604", Motion::Bob}},
    {29, {U"\U0001F60C", Motion::Tilt}},   {30, {U"\U0001F4AA", Motion::Pulse}},  {32, {U"\U0001F914", Motion::Tilt}},
    {33, {U"\U0001F92B", Motion::Pulse}},  {34, {U"\U0001F635", Motion::Tilt}},   {36, {U"\U0001F629", Motion::Bob}},
    {37, {U"\U0001F480", Motion::Shake}},  {38, {U"\U0001F528", Motion::Tilt}},   {39, {U"\U0001F44B", Motion::Tilt}},
    {41, {U"\U0001F976", Motion::Shake}},  {42, {U"\U0001F491", Motion::Pulse}},  {43, {U"\U0001F938", Motion::Bob}},
    {46, {U"\U0001F437", Motion::Bob}},    {49, {U"\U0001F917", Motion::Pulse}},  {53, {U"\U0001F382", Motion::Bob}},
    {54, {U"\U000026A1", Motion::Shake}},  {55, {U"\U0001F4A3", Motion::Shake}},  {56, {U"\U0001F52A", Motion::Tilt}},
    {57, {U"\U000026BD", Motion::Bob}},    {59, {U"\U0001F4A9", Motion::Bob}},    {60, {U"\U00002615", Motion::Bob}},
    {61, {U"\U0001F35A", Motion::Bob}},    {63, {U"\U0001F339", Motion::Tilt}},   {64, {U"\U0001F940", Motion::Tilt}},
    {66, {U"\U00002764\U0000FE0F", Motion::Pulse}}, {67, {U"\U0001F494", Motion::Shake}}, {69, {U"\U0001F381", Motion::Bob}},
    {74, {U"\U00002600\U0000FE0F", Motion::Pulse}}, {75, {U"\U0001F319", Motion::Tilt}},  {76, {U"\U0001F44D", Motion::Bob}},
    {77, {U"\U0001F44E", Motion::Bob}},    {78, {U"\U0001F91D", Motion::Shake}},  {85, {U"\U0001F618", Motion::Pulse}},
    {86, {U"\U0001F620", Motion::Shake}},  {89, {U"\U0001F349", Motion::Bob}},    {96, {U"\U0001F633", Motion::Pulse}},
    {98, {U"\U0001F925", Motion::Tilt}},   {99, {U"\U0001F44F", Motion::Shake}},  {100, {U"\U0001F616", Motion::Shake}},
    {101, {U"\U0001F60F", Motion::Tilt}},  {102, {U"\U0001F623", Motion::Shake}}, {103, {U"\U0001F63E", Motion::Shake}},
    {104, {U"\U0001F62A", Motion::Bob}},   {105, {U"\U0001F928", Motion::Tilt}},  {106, {U"\U0001F97A", Motion::Pulse}},
    {107, {U"\U0001F622", Motion::Bob}},   {108, {U"\U0001F608", Motion::Tilt}},  {109, {U"\U0001F61A", Motion::Pulse}},
    {110, {U"\U0001F628", Motion::Shake}}, {111, {U"\U0001F61F", Motion::Bob}},   {112, {U"\U0001F5E1", Motion::Tilt}},
    {113, {U"\U0001F37A", Motion::Tilt}},  {114, {U"\U0001F3C0", Motion::Bob}},   {115, {U"\U0001F3D3", Motion::Tilt}},
    {116, {U"\U0001F48B", Motion::Pulse}}, {117, {U"\U0001F41E", Motion::Bob}},   {118, {U"\U0001F64F", Motion::Bob}},
    {119, {U"\U0001F449", Motion::Shake}}, {120, {U"\U0001F44A", Motion::Pulse}}, {121, {U"\U0001F922", Motion::Shake}},
    {122, {U"\U0001F91F", Motion::Tilt}},  {123, {U"\U0001F6AB", Motion::Pulse}}, {124, {U"\U0001F44C", Motion::Bob}},
};

constexpr int kFrames = 8;
constexpr int kDelayCs = 12;
// Half-transparent edges are laid on the dark of the chat's bubbles.
constexpr QRgb kMatte = qRgb(40, 40, 40);

QImage DrawFrame(const QString& glyph, Motion motion, int side, int frame, const QFont& font) {
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const double phase = 2.0 * M_PI * frame / kFrames;
  p.translate(side / 2.0, side / 2.0);
  switch (motion) {
    case Motion::Bob: p.translate(0, -side * 0.06 * std::abs(std::sin(phase))); break;
    case Motion::Pulse: p.scale(0.88 + 0.12 * (0.5 + 0.5 * std::cos(phase)), 0.88 + 0.12 * (0.5 + 0.5 * std::cos(phase))); break;
    case Motion::Tilt: p.rotate(10.0 * std::sin(phase)); break;
    case Motion::Shake: p.translate(side * 0.05 * std::sin(2 * phase), 0); break;
  }
  // The glyph is drawn large and scaled down, so both sizes look alike.
  const int big = 128;
  QImage glyphImage(big, big, QImage::Format_ARGB32_Premultiplied);
  glyphImage.fill(Qt::transparent);
  {
    QPainter g(&glyphImage);
    g.setFont(font);
    g.drawText(QRect(0, 0, big, big), Qt::AlignCenter, glyph);
  }
  // The font's glyphs fill about 70 % of their box: scaled so that a face fills most of the
  // frame and still keeps inside it as it moves.
  const double s = side * 1.1;
  p.drawImage(QRectF(-s / 2, -s / 2, s, s), glyphImage);
  p.end();
  return img;
}

bool SameFrames(const QByteArray& gif, const QVector<QImage>& frames) {
  QByteArray bytes = gif;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  if (reader.imageCount() != frames.size()) return false;
  for (const QImage& drawn : frames) {
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (back.size() != drawn.size()) return false;
    for (int y = 0; y < back.height(); ++y)
      for (int x = 0; x < back.width(); ++x) {
        const QRgb a = drawn.pixel(x, y);
        const QRgb b = back.pixel(x, y);
        if ((qAlpha(a) >= 128) != (qAlpha(b) == 255)) return false;
      }
  }
  return true;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);  // written beside and renamed: a reader never sees half a picture
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: olvex-face-pictures OUTPUT_FOLDER\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "cannot make %s\n", argv[1]);
    return 1;
  }
  const QString family = QStringLiteral("Noto Color Emoji");
  if (!QFontDatabase::families().contains(family)) {
    std::fprintf(stderr, "the colour emoji font (fonts-noto-color-emoji) is not installed\n");
    return 1;
  }
  QFont font(family);
  font.setPixelSize(109);  // the font's bitmaps are 136 pixels a line; this fills the frame
  CGlobalData table;
  int written = 0;
  for (const auto& [code, face] : table.m_mapEmoji) {
    auto it = kGlyphs.find(face.imageIndex);
    if (it == kGlyphs.end()) {
      std::fprintf(stderr, "no glyph for the face of image index %d\n", face.imageIndex);
      return 1;
    }
    const QString glyph = QString::fromUcs4(it->second.text);
    const QString file = QString::fromStdU16String(face.file);
    const QString stem = file.left(file.lastIndexOf(QLatin1Char('.')));
    for (int scale : {1, 2}) {
      QVector<QImage> frames;
      for (int f = 0; f < kFrames; ++f) frames.push_back(DrawFrame(glyph, it->second.motion, 24 * scale, f, font));
      const QByteArray gif = WriteGif(frames, kDelayCs, kMatte);
      const QString name = scale == 1 ? file : stem + QStringLiteral("@2x.png");
      if (gif.isEmpty() || !SameFrames(gif, frames) || !Write(out + QLatin1Char('/') + name, gif)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(name));
        return 1;
      }
      ++written;
    }
  }
  std::printf("%d face pictures in %s\n", written, argv[1]);
  return 0;
}
