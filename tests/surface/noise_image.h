// A picture of random opaque pixels, the same for the same seed: drawing on it shows every pixel a
// routine writes, and every pixel it must leave alone.
#pragma once

#include "surface/bitmap.h"

#include <QImage>
#include <QRandomGenerator>

namespace tv {

inline QImage noise(int w, int h, quint32 seed) {
    QImage img = makeSurfaceImage(w, h);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, rng.generate() | 0xFF000000u);
    return img;
}

}  // namespace tv
