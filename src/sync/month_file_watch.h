// Tells when the month file shown may have changed on disk: change notices from the system where
// they arrive, and a light poll of the file's size and time where they do not (network shares,
// FUSE folders), and when a sync engine leaves a conflict copy of it beside it. A notice only says "look again"; whether the content changed is for the caller.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

namespace tv {

class MonthFileWatch : public QObject {
    Q_OBJECT
public:
    explicit MonthFileWatch(int pollMs = 1000, QObject* parent = nullptr);
    // Watches `path` from now on (empty: nothing).
    void setFile(const QString& path);

signals:
    void mayHaveChanged();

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
};

}  // namespace tv
