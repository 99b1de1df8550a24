// The six stamp pictures with their masks, and the size a stamp takes on a page.
#include "scribble/gml.h"

#include "common/errors.h"
#include "common/file_lookup.h"
#include "common/numbers.h"
#include "surface/bitmap.h"

#include <optional>

namespace tv {

QSize ScaleStampSize(QSize picture, int pageWidth, int pageHeight) {
    // 841 x 594 is the page on which a stamp takes its own pixel size; the quotient is taken first.
    return QSize(roundToInt(pageWidth / 841.0 * picture.width()),
                 roundToInt(pageHeight / 594.0 * picture.height()));
}

StampSet ReadStampPictures(const QString& folder) {
    StampSet set;
    for (size_t n = 0; n < set.pictures.size(); ++n) {
        // Stamps copied from another system may spell the name in small letters (0_stump.bmp).
        const QString path = findFileAnyCase(folder, QString::number(n) + QStringLiteral("_STUMP.BMP"));
        if (path.isEmpty()) continue;
        try {
            QImage picture = loadBitmap(path);
            set.masks[n] = makeStampMask(picture);
            set.pictures[n] = std::move(picture);
        } catch (const PictureError& e) {
            // The other slots are still filled; the first failure is reported once all were tried.
            if (!set.error) set.error = e;
        }
    }
    return set;
}

void PublishStampPictures(StampSet&& set) {
    GmlState& state = gml();
    state.StampPictures = std::move(set.pictures);
    state.StampMasks = std::move(set.masks);
    if (set.error) throw *set.error;
}

void LoadStampPictures(const QString& folder) { PublishStampPictures(ReadStampPictures(folder)); }

}  // namespace tv
