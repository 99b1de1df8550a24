#include "common/file_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace tv {

QString findFileAnyCase(const QString& folder, const QString& name) {
    return findFileAnyCase(folder, QStringList{name});
}

QString findFileAnyCase(const QString& folder, const QStringList& names) {
    // The folder is listed only when an exact name is missing, and then once for the whole chain.
    std::optional<QStringList> entries;
    for (const QString& name : names) {
        // Files only: a folder of that name is no picture or list.
        const QString exact = folder + name;
        if (QFileInfo(exact).isFile()) return exact;
        if (!entries) entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& entry : *entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
        }
    }
    return {};
}

}  // namespace tv
