// Tells when the month file shown may have changed on disk: change notices from the system where
// they arrive, and a light poll of the file's size and time where they do not (network shares,
// FUSE folders), and when a sync engine leaves a conflict copy of it beside it. A notice only says "look again"; whether the content changed is for the caller.
// It also takes in the conflict copies of the folder's other months whenever the folder changes
// (see conflict_copy_watch.h), and says which.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace tv {

class ConflictCopyWatch;

class MonthFileWatch : public QObject {
    Q_OBJECT
public:
    explicit MonthFileWatch(int pollMs = 1000, QObject* parent = nullptr);
    // Watches `path` from now on (empty: nothing, and the other months' copies are left as well).
    void setFile(const QString& path);

signals:
    void mayHaveChanged();
    // Conflict copies of months other than the one watched were taken in: their names.
    void otherConflictCopiesTaken(const QStringList& names);

private:
    struct Look {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        qsizetype conflictCopies = 0;  // a sync engine's conflict copies beside it
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    void noticed();
    void poll();

    QString m_path;
    Look m_last;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_poll = nullptr;
    ConflictCopyWatch* m_otherMonths = nullptr;
    QString m_otherMonthsFolder;
};

}  // namespace tv
