/*
 * Turns equally sized images into the bytes of one looping GIF with a shared palette. A first pass
 * over the frames gathers the colours the palette is built from; a second maps each pixel to a
 * palette index and packs each frame's indices with LZW. Both passes must use the same opacity
 * limit and the same matte, so that a pixel drawn in the second was counted in the first.
 */
#include "tools/face-pictures/GifWriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// Variable-width LZW codes, least significant bit first, in sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  // Fewer than 8 bits stay behind after a call, so with codes of at most 12 bits the buffer never
  // holds more than 19.
  void Put(int code, int width) {
    bits_ |= static_cast<unsigned long long>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<char>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  QByteArray Finish() {
    // The last partial byte is padded with zero bits. 600 bytes then become blocks of 255, 255 and
    // 90, and a zero length ends the data.
    if (count_ > 0) bytes_.push_back(static_cast<char>(bits_ & 0xFF));
    QByteArray out;
    for (qsizetype i = 0; i < bytes_.size(); i += 255) {
      const qsizetype n = std::min<qsizetype>(255, bytes_.size() - i);
      out.append(static_cast<char>(n));
      out.append(bytes_.constData() + i, n);
    }
    out.append('\0');
    return out;
  }

 private:
  QByteArray bytes_;
  unsigned long long bits_ = 0;
  int count_ = 0;
};

// Pixels must be below 1 << minCodeSize, since the next two codes mean clear and end: with 2,
// clear is 4, end 5 and the first table entry 6.
QByteArray Lzw(const std::vector<unsigned char>& pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  CodeWriter w;
  int width = minCodeSize + 1;
  int next = end + 1;
  std::unordered_map<unsigned, int> table;  // (prefix code << 8 | byte) -> code
  w.Put(clear, width);
  int prefix = -1;
  for (unsigned char px : pixels) {
    if (prefix < 0) {
      prefix = px;
      continue;
    }
    const unsigned key = (static_cast<unsigned>(prefix) << 8) | px;
    auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    w.Put(prefix, width);
    table[key] = next++;
    // The decoder learns an entry one code later than it is made here, so the width waits until
    // the new code no longer fits: at width 3, making 7 changes nothing, making 8 raises it to 4.
    if (next > (1 << width) && width < 12) ++width;
    if (next == 4096) {  // the table is full: start a new one
      // Clear still goes out at the old width; the decoder drops to the short one only after
      // reading it.
      w.Put(clear, width);
      table.clear();
      width = minCodeSize + 1;
      next = end + 1;
    }
    prefix = px;
  }
  if (prefix >= 0) w.Put(prefix, width);
  w.Put(end, width);
  return w.Finish();
}

void Put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

// The result is opaque: 200 at alpha 128 over 40 gives (200 * 128 + 40 * 127) / 255 = 120.
QRgb Over(QRgb px, QRgb matte) {
  const int a = qAlpha(px);
  auto mix = [&](int c, int m) { return (c * a + m * (255 - a)) / 255; };
  // The frames are premultiplied-free ARGB32: colour channels are straight.
  return qRgb(mix(qRed(px), qRed(matte)), mix(qGreen(px), qGreen(matte)), mix(qBlue(px), qBlue(matte)));
}

}  // namespace

QByteArray WriteGif(const QVector<QImage>& input, int delayCs, QRgb matte) {
  if (input.isEmpty()) return {};
  const QSize size = input.front().size();
  QVector<QImage> frames;
  for (const QImage& f : input) {
    if (f.size() != size) return {};
    // Both passes read scan lines as QRgb, which needs this format.
    frames.push_back(f.convertToFormat(QImage::Format_ARGB32));
  }
  // The palette: the 255 most used colours (5 bits a channel), each the mean of its pixels.
  struct Bucket {
    long long r = 0, g = 0, b = 0, n = 0;
  };
  std::map<int, Bucket> buckets;
  for (const QImage& f : frames)
    for (int y = 0; y < size.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < size.width(); ++x) {
        if (qAlpha(row[x]) < 128) continue;
        const QRgb c = Over(row[x], matte);
        const int key = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
        Bucket& b = buckets[key];
        b.r += qRed(c);
        b.g += qGreen(c);
        b.b += qBlue(c);
        ++b.n;
      }
    }
  std::vector<std::pair<long long, int>> byUse;
  // Negated counts sort the most used colour first; equal counts fall back to the lower key.
  for (const auto& [key, b] : buckets) byUse.push_back({-b.n, key});
  std::sort(byUse.begin(), byUse.end());
  std::vector<QRgb> palette{qRgb(0, 0, 0)};  // index 0: transparent
  for (size_t i = 0; i < byUse.size() && palette.size() < 256; ++i) {
    const Bucket& b = buckets[byUse[i].second];
    palette.push_back(qRgb(static_cast<int>(b.r / b.n), static_cast<int>(b.g / b.n), static_cast<int>(b.b / b.n)));
  }
  int bitsPerColour = 1;
  while ((1 << bitsPerColour) < static_cast<int>(palette.size())) ++bitsPerColour;
  palette.resize(static_cast<size_t>(1) << bitsPerColour, qRgb(0, 0, 0));
  // Leaves out the black padding: 10 colours make 11 entries padded to 16, and only indices 1 to
  // 10 may be matched.
  const int used = static_cast<int>(std::min<size_t>(byUse.size() + 1, palette.size()));
  // Remembers each colour's answer, so the palette is searched once per distinct colour.
  std::unordered_map<QRgb, unsigned char> nearest;
  auto indexOf = [&](QRgb c) -> unsigned char {
    auto it = nearest.find(c);
    if (it != nearest.end()) return it->second;
    int best = 1;
    long long bestDistance = -1;
    for (int i = 1; i < used; ++i) {
      const long long dr = qRed(c) - qRed(palette[i]);
      const long long dg = qGreen(c) - qGreen(palette[i]);
      const long long db = qBlue(c) - qBlue(palette[i]);
      const long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    nearest[c] = static_cast<unsigned char>(best);
    return static_cast<unsigned char>(best);
  };

  QByteArray out("GIF89a");
  Put16(out, size.width());
  Put16(out, size.height());
  // A global palette follows, its size given as a power of two less one: 16 entries give 3 in the
  // low bits.
  out.append(static_cast<char>(0x80 | ((bitsPerColour - 1) << 4) | (bitsPerColour - 1)));
  out.append('\0');  // background index
  out.append('\0');  // aspect
  for (QRgb c : palette) {
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
  // The length is explicit because the text holds zero bytes.
  out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
  // GIF allows no code size below 2, even for a palette of two entries.
  const int minCodeSize = std::max(2, bitsPerColour);
  for (const QImage& f : frames) {
    // Graphic control: cleared to transparent before the next frame, index 0 transparent.
    out.append("\x21\xF9\x04\x09", 4);
    Put16(out, delayCs);
    out.append('\0');
    out.append('\0');
    out.append(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, size.width());
    Put16(out, size.height());
    out.append('\0');
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<size_t>(size.width() * size.height()));
    for (int y = 0; y < size.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(f.constScanLine(y));
      for (int x = 0; x < size.width(); ++x)
        pixels.push_back(qAlpha(row[x]) < 128 ? 0 : indexOf(Over(row[x], matte)));
    }
    out.append(static_cast<char>(minCodeSize));
    out.append(Lzw(pixels, minCodeSize));
  }
  out.append(';');
  return out;
}
