#include "surface/bitmap.h"

#include "common/errors.h"

#include <QFileInfo>
#include <QImageReader>

namespace tv {

namespace {

// A picture whose bytes begin as a Windows bitmap's do, read by Qt's own bitmap reader; null when
// the file is no such bitmap. Going by the content alone makes Qt load every image format plugin
// to ask it about the file first, which costs milliseconds at every start for the stamps; none of
// those plugins reads a file that begins with "BM", so the bitmap reader is the one the content
// would choose anyway.
QImage readWindowsBitmap(const QString& path) {
    QImageReader reader(path, "bmp");
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(512);
    if (!reader.device() || !reader.device()->open(QIODevice::ReadOnly) || reader.device()->peek(2) != "BM") return {};
    return reader.read();
}

}  // namespace

QImage loadBitmap(const QString& path) {
    QImage image = readWindowsBitmap(path);
    if (!image.isNull()) return image.convertToFormat(QImage::Format_RGB32);
    // Any other picture (a photograph under a .BMP name, a PNG), or a bitmap the reader above
    // refused: the format is taken from the content, whatever the name says.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A sane ceiling: a background picture bigger than this is not one a user meant.
    reader.setAllocationLimit(512);
    image = reader.read();
    if (image.isNull()) {
        throw PictureError(QStringLiteral("画像ファイルを読み込めません: %1\r\n(%2)")
                               .arg(QFileInfo(path).absoluteFilePath(), reader.errorString()));
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage makeStampMask(const QImage& picture) {
    QImage mask = picture.convertToFormat(QImage::Format_RGB32);
    if (mask.isNull() || mask.width() == 0 || mask.height() == 0) return mask;
    const QRgb key = mask.pixel(0, 0) | 0xFF000000u;
    for (int y = 0; y < mask.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            line[x] = (line[x] | 0xFF000000u) == key ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return mask;
}

QImage makeSurfaceImage(int width, int height, int dpi) {
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    if (!image.isNull()) image.fill(Qt::white);
    return image;
}

}  // namespace tv
