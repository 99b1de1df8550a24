// A tmpfs of the test's own, in a mount namespace of the process's own.
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tv::test {
namespace {

// Enters a mount namespace of this thread's own, once; mounts made there stay private to it. Needs
// the right to mount (root, or a user namespace where the system allows one).
QString enterOwnMountNamespace() {
    // The static runs the setup once and keeps its outcome, empty for success or else the reason,
    // for each later SmallDisk.
    static const QString why = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0) {
            // Read before the user namespace is entered: until the maps are written, the ids
            // inside it show up as the overflow id.
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            // The kernel refuses a new user namespace to a process with several threads, so on
            // this path the first SmallDisk must come before other threads start.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            const auto write = [](const char* file, const QByteArray& text) {
                const int fd = ::open(file, O_WRONLY);
                if (fd < 0) return false;
                // The kernel takes an id map in a single write, so a partial one counts as
                // failure.
                const bool ok = ::write(fd, text.constData(), static_cast<size_t>(text.size())) == text.size();
                ::close(fd);
                return ok;
            };
            // Without privileges, gid_map can be written only after setgroups is denied. The
            // result is not checked here; a refusal shows in the gid_map write below.
            write("/proc/self/setgroups", "deny");
            // Maps one id: for uid 1000 the text is "0 1000 1", which makes user 1000 outside root
            // inside, with the right to mount there.
            if (!write("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
                !write("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1")) {
                return QStringLiteral("no user namespace mapping");
            }
        }
        // Nothing mounted here may reach the namespace the test was started in.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("mounts cannot be made private: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }();
    return why;
}

// Begins with a slash because m_path has none at its end.
const char* kFiller = "/.filler";

}  // namespace

// m_path is set last, after the mount has succeeded, so every early return leaves isValid() false
// with the reason in m_why.
SmallDisk::SmallDisk(int kilobytes) : m_kilobytes(kilobytes) {
    m_why = enterOwnMountNamespace();
    if (!m_why.isEmpty()) return;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/small-disk-XXXXXX"));
    if (!dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    // The folder must outlive this local object as the mount point; from here on the failure
    // branch below or the destructor removes it.
    dir.setAutoRemove(false);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = QStringLiteral("tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        QDir().rmdir(dir.path());
        return;
    }
    m_path = dir.path();
}

// MNT_DETACH takes the mount out of the tree even while files on it are open, which leaves the
// plain empty folder for rmdir.
SmallDisk::~SmallDisk() {
    if (m_path.isEmpty()) return;
    ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QDir().rmdir(m_path);
}

qint64 SmallDisk::freeBytes() const {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0) return -1;
    // f_bavail counts blocks of f_frsize bytes; both are widened first so that the product is
    // formed in 64 bits.
    return static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

// Append lets a second call go on from the first, and Unbuffered makes each write count before
// freeBytes() measures again. tmpfs hands out whole pages: with 4 KiB pages, 8192 bytes free and
// leave 1000, the writes are 4096 and 3096 bytes and 0 bytes stay free.
bool SmallDisk::fillLeaving(qint64 leave) {
    QFile filler(m_path + QString::fromLatin1(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'f');
    while (freeBytes() > leave) {
        const qint64 n = std::min<qint64>(block.size(), freeBytes() - leave);
        // At least one byte is asked for, since a write of zero would look like a full disk and
        // end the loop.
        if (filler.write(block.constData(), std::max<qint64>(n, 1)) <= 0) break;
    }
    return freeBytes() <= leave;
}

void SmallDisk::unfill() { QFile::remove(m_path + QString::fromLatin1(kFiller)); }

// A remount changes the flags in place and keeps the files. Linux refuses the change to read-only
// while a file there is open for writing, and the result is then false.
bool SmallDisk::setReadOnly(bool readOnly) {
    const QByteArray options = "size=" + QByteArray::number(m_kilobytes) + "k,mode=0755";
    return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr,
                   MS_REMOUNT | (readOnly ? MS_RDONLY : 0), options.constData()) == 0;
}

}  // namespace tv::test
