// Finding a data file by name when a copy from another system spells its name in other letter case.
#pragma once

#include <QString>
#include <QStringList>

namespace tv {

// The path of the file `name` in `folder` (which ends in "/"): the exact name when a file has it,
// else the first file of the folder, in name order, whose name differs only in letter case. Empty
// when there is neither; folders never count.
QString findFileAnyCase(const QString& folder, const QString& name);

// The same for a chain of names tried in order: the first name found, exactly or in other letter
// case, wins. The folder is listed at most once.
QString findFileAnyCase(const QString& folder, const QStringList& names);

}  // namespace tv
