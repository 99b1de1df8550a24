/*
 * Runs programs, reads back what they leave on disk, and holds one installed tree shared by the
 * tests of a suite. SetUpTestSuite installs through runProcess and only records the outcome and
 * the log. SetUp then checks that record before each test, so a failed install shows its log in
 * every test.
 */
#include "install_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

namespace tv::test {

std::unique_ptr<QTemporaryDir> InstalledTree::s_root;
QString InstalledTree::s_prefix;
QString InstalledTree::s_installLog;
bool InstalledTree::s_installed = false;

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      int timeoutMs) {
    QProcess p;
    // An empty environment means the child inherits this process's own.
    if (!environment.isEmpty()) p.setProcessEnvironment(environment);
    p.start(program, arguments);
    ProcessRun r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        // Waits for the killed child to end, so that it is gone before its output is read.
        p.waitForFinished();
    }
    // A timeout, a crash and a program that never started all give -1, so only a normal exit can
    // give 0.
    r.exitCode = r.finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    if (p.error() == QProcess::FailedToStart) r.err += QStringLiteral("cannot start ") + program;
    return r;
}

QMap<QString, QString> readDesktopEntry(const QString& file) {
    QMap<QString, QString> keys;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
    QTextStream in(&f);
    bool mainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('['))) {
            mainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first "=", so "Exec=app --x=1" gives the key Exec and the value "app
        // --x=1". A repeated key keeps its last value.
        if (mainGroup && eq > 0 && !line.startsWith(QLatin1Char('#'))) keys[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return keys;
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Folders are recorded too, so an added or removed empty folder changes the snapshot.
        files[base.relativeFilePath(path)] = it.fileInfo().isDir() ? QByteArray("<dir>")
                                             : f.open(QIODevice::ReadOnly) ? f.readAll()
                                                                          : QByteArray("<unreadable>");
    }
    return files;
}

void InstalledTree::SetUpTestSuite() {
    s_root = std::make_unique<QTemporaryDir>();
    s_prefix = s_root->filePath(QStringLiteral("prefix"));
    const ProcessRun r = runProcess(QStringLiteral(TV_CMAKE_COMMAND),
                                    {QStringLiteral("--install"), QStringLiteral(TV_BUILD_DIR), QStringLiteral("--prefix"), s_prefix});
    s_installed = r.exitCode == 0;
    s_installLog = r.out + r.err;
}

// Destroying the QTemporaryDir deletes the installed tree with it.
void InstalledTree::TearDownTestSuite() { s_root.reset(); }

// A fatal failure here keeps the test body from running.
void InstalledTree::SetUp() { ASSERT_TRUE(s_installed) << "cmake --install failed:\n" << s_installLog.toStdString(); }

QString InstalledTree::installed(const QString& relative) { return s_prefix + QLatin1Char('/') + relative; }

}  // namespace tv::test
