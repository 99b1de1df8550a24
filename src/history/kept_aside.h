// Names for a month file kept aside rather than replaced: a file the program refused to read, or
// another copy's version no merge could keep. Each is a name the program never reads as a month.
#pragma once

#include <QDateTime>
#include <QString>

namespace tv {

enum class KeptAside {
    Refused,   // MEPOyyyymm.DAT.refused, .refused2, ...
    Conflict,  // MEPOyyyymm.DAT.conflict-yyyymmdd-hhmmss, then -2, -3, ...
};

// A free name beside `dataFile` for keeping it aside as `kind`; `when` is the moment a conflict's
// name carries (local time).
QString keptAsideName(const QString& dataFile, KeptAside kind, const QDateTime& when = QDateTime::currentDateTime());

// Moves `dataFile` to a free name of that kind (a copy where it cannot be moved). The name it has
// now, or nothing when it could be neither moved nor copied.
QString keepAside(const QString& dataFile, KeptAside kind);

}  // namespace tv
