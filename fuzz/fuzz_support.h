// Shared by the fuzz targets: a private scratch folder for the input files, silenced messages, and
// a check that stops the run with a readable reason when an invariant of the reader breaks.
#pragma once

#include "common/messages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace tv::fuzz {

// A folder of this process's own, in memory where the machine offers one: every input is written
// to a file there because the readers take paths, not bytes.
inline const QString& scratchFolder() {
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString path = QStringLiteral("%1/tv-fuzz-%2").arg(base).arg(::getpid());
        QDir().mkpath(path);
        return path;
    }();
    // Gone again when the run ends normally; after a crash it stays with the input in it. Registered
    // once the name exists, so the name outlives the removal at exit.
    static const bool removedAtExit = std::atexit([] { QDir(scratchFolder()).removeRecursively(); }) == 0;
    (void)removedAtExit;
    return folder;
}

inline QString scratchFile(const char* name) { return scratchFolder() + QLatin1Char('/') + QLatin1String(name); }

inline void writeInput(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
        std::fprintf(stderr, "cannot write the fuzz input to %s\n", qPrintable(path));
        std::abort();
    }
}

// The readers tell the user about bad files through message boxes; here those are expected outcomes.
inline void silenceMessages() {
    setMessageHandler([](MessageIcon, const QString&) {});
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace tv::fuzz
