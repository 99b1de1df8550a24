#include "history/kept_aside.h"

#include <QFile>
#include <QFileInfo>

namespace tv {

QString keptAsideName(const QString& dataFile, KeptAside kind, const QDateTime& when) {
    const QString base = kind == KeptAside::Refused
                             ? dataFile + QStringLiteral(".refused")
                             : dataFile + QStringLiteral(".conflict-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The refused names go on without a separator (.refused2), as files kept by earlier versions do.
    const QString separator = kind == KeptAside::Refused ? QString() : QStringLiteral("-");
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n) name = base + separator + QString::number(n);
    return name;
}

QString keepAside(const QString& dataFile, KeptAside kind) {
    const QString name = keptAsideName(dataFile, kind);
    if (QFile::rename(dataFile, name) || QFile::copy(dataFile, name)) return name;
    return {};
}

}  // namespace tv
