// Bitmaps of the drawing surface: loading BMP files and making stamp masks.
#pragma once

#include <QImage>
#include <QString>

namespace tv {

// Loads a picture file as a Format_RGB32 image. Throws PictureError naming the file when it exists
// but cannot be read as a picture.
QImage loadBitmap(const QString& path);

// The mask of a stamp picture: white where a pixel has exactly the colour of pixel (0, 0), black elsewhere.
QImage makeStampMask(const QImage& picture);

// A blank Format_RGB32 image at the given resolution in dots per inch.
QImage makeSurfaceImage(int width, int height, int dpi = 96);

}  // namespace tv
