// A small GIF writer for the face pictures: frames of one size, one palette of at most 255
// colours for all of them (found from the frames), one transparent index, looping for ever.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// `frames` are ARGB32 images of one size; `delayCs` the time each frame shows, in 1/100 s.
// Pixels with less than half opacity are transparent; the rest are laid on `matte` where they
// are not opaque. Empty on bad input.
QByteArray WriteGif(const QVector<QImage>& frames, int delayCs, QRgb matte);
