// A small file system for a test: a tmpfs of a few hundred kilobytes, mounted in a mount namespace
// of the test process's own (nothing outside it sees the mount), to fill up for real.
#pragma once

#include <QString>

namespace tv::test {

class SmallDisk {
public:
    // Mounts a tmpfs of `kilobytes` on a new temporary folder. Where the system does not allow it
    // (no right to a mount namespace), isValid() is false and why() says so: the test skips.
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString& why() const { return m_why; }
    const QString& path() const { return m_path; }  // the mounted folder, without a trailing "/"

    // Bytes the file system has free.
    qint64 freeBytes() const;
    // Fills the file system with a file of its own until at most `leave` bytes are free.
    bool fillLeaving(qint64 leave);
    // Removes that file again.
    void unfill();
    // Mounts the file system read-only, or writable again.
    bool setReadOnly(bool readOnly);

private:
    QString m_path;
    QString m_why;
    int m_kilobytes = 0;
};

}  // namespace tv::test
