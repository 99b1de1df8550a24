#include "sync/data_folder_lock.h"

#include "sync/instance_channel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

namespace tv {
namespace {

constexpr char kPresenceHeader[] = "tovimarelsky presence";

QString safeName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += c;
    }
    return out.left(64);
}

// The host name and time a presence file holds; false for anything that is not one (empty, cut
// off, garbled).
bool readPresence(const QString& path, QString* host, QDateTime* when) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    if (lines.isEmpty() || lines.front() != kPresenceHeader) return false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("host=")) *host = QString::fromUtf8(line.mid(5)).trimmed();
        else if (line.startsWith("time=")) *when = QDateTime::fromString(QString::fromLatin1(line.mid(5)), Qt::ISODateWithMs);
    }
    return !host->isEmpty() && when->isValid();
}

}  // namespace

QString DataFolderLock::thisMachine() {
    QString id = safeName(QString::fromLatin1(QSysInfo::machineUniqueId()));
    if (id.isEmpty()) id = safeName(QSysInfo::machineHostName());
    return id.isEmpty() ? QStringLiteral("machine") : id;
}

QString DataFolderLock::machineFolder(const QString& folder, const QString& machine) {
    return folder + QStringLiteral(".sync/") + machine + QLatin1Char('/');
}

QString DataFolderLock::localLockPath(const QString& folder) {
    return QDir::tempPath() + QLatin1Char('/') + InstanceChannel::nameFor(folder) + QStringLiteral(".lock");
}

DataFolderLock::DataFolderLock(const QString& folder, std::chrono::milliseconds staleAfter, const QString& machine)
    : m_machine(machine.isEmpty() ? thisMachine() : machine), m_staleAfter(staleAfter) {
    if (!QDir(folder).exists()) return;
    m_folder = folder;
    if (InstanceChannel::answers(folder)) {
        m_acquired = false;
        return;
    }
    // Two starts at the same moment: the one that holds the local lock listens on the channel
    // within moments; the other waits for that and is then refused.
    m_local = std::make_unique<QLockFile>(localLockPath(folder));
    m_local->setStaleLockTime(0);  // a lock of this machine is stale only when its copy is gone
    if (!m_local->tryLock(0)) {
        const QDateTime until = QDateTime::currentDateTimeUtc().addMSecs(kWaitForChannel.count());
        while (QDateTime::currentDateTimeUtc() < until) {
            if (InstanceChannel::answers(folder, 100)) {
                m_acquired = false;
                m_local.reset();
                return;
            }
            QThread::msleep(50);
        }
        // Nobody answers: the lock file is left over or unreadable. It shuts nobody out.
        QFile::remove(localLockPath(folder));
        if (!m_local->tryLock(0)) m_local.reset();
    }
    writePresence();
    readOthers();
}

DataFolderLock::~DataFolderLock() {
    if (!m_folder.isEmpty() && m_acquired) QFile::remove(machineFolder(m_folder, m_machine) + presenceFileName());
    if (m_local) m_local->unlock();
}

void DataFolderLock::writePresence() {
    const QString dir = machineFolder(m_folder, m_machine);
    if (!QDir().mkpath(dir)) return;
    // Written whole: a reader (or the sync engine) sees the old presence or the new, never an
    // empty or half-written file.
    QSaveFile file(dir + presenceFileName());
    if (!file.open(QIODevice::WriteOnly)) return;
    QByteArray text = kPresenceHeader;
    text += "\nhost=" + QSysInfo::machineHostName().toUtf8();
    text += "\npid=" + QByteArray::number(QCoreApplication::applicationPid());
    text += "\ntime=" + QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    file.write(text);
    file.commit();
}

void DataFolderLock::readOthers() {
    m_otherMachine.clear();
    const QString root = m_folder + QStringLiteral(".sync/");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& machine : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (machine == m_machine) continue;
        QString host;
        QDateTime when;
        if (!readPresence(root + machine + QLatin1Char('/') + presenceFileName(), &host, &when)) continue;
        if (std::abs(when.msecsTo(now)) > m_staleAfter.count()) continue;
        m_otherMachine = host;
        return;
    }
}

void DataFolderLock::refresh() {
    if (m_folder.isEmpty() || !m_acquired) return;
    writePresence();
    readOthers();
}

}  // namespace tv
