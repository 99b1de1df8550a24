#include "surface/bitmap.h"

#include "common/errors.h"

#include <QFileInfo>
#include <QImageReader>

namespace tv {

QImage loadBitmap(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A sane ceiling: a background picture bigger than this is not one a user meant.
    reader.setAllocationLimit(512);
    QImage image = reader.read();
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
