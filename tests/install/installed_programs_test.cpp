// The installed programs on a first start, as a new user meets them: HOME and the XDG folders in a
// temporary folder, the program folder one nothing may be written into. The export tool reads the
// shipped data where it was installed; the window makes the user's folders from it and keeps its
// month and settings there.
#include "install_fixture.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <unistd.h>

namespace tv::test {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString monthName(const QDate& date) { return QStringLiteral("MEPO%1.DAT").arg(date.toString(QStringLiteral("yyyyMM"))); }

class FirstStart : public InstalledTree {
protected:
    void SetUp() override {
        InstalledTree::SetUp();
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), homePath());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), homePath() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), homePath() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        bin = installed(QStringLiteral("bin"));
        share = installed(QStringLiteral("share/tovimarelsky"));
        userSettings = homePath() + QStringLiteral("/config/tovimarelsky/tovimarelsky.ini");
        userData = homePath() + QStringLiteral("/data/tovimarelsky/calendar");
        // A program folder the user cannot write (root writes anyway: there, the check that nothing
        // appeared beside the program is the one that tells).
        if (::geteuid() != 0) {
            ASSERT_TRUE(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        }
        binBefore = snapshot(bin);
        shareBefore = snapshot(share);
    }
    void TearDown() override {
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(snapshot(bin), binBefore) << "something was written beside the installed programs";
        EXPECT_EQ(snapshot(share), shareBefore) << "the shared data was changed";
    }
    QString homePath() const { return home.path(); }

    ProcessRun exportMonth(const QString& month, const QString& out, const QStringList& extra = {}) {
        return runProcess(bin + QStringLiteral("/tovimarelsky-export"),
                          QStringList{QStringLiteral("--month"), month, QStringLiteral("--png"), out, QStringLiteral("--size"), QStringLiteral("600x400")} + extra,
                          env);
    }
    QImage exported(const QString& out, const QString& month) const {
        return QImage(out + QStringLiteral("/MEPO%1.png").arg(QString(month).remove(QLatin1Char('-'))));
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    QString bin, share, userSettings, userData;
    QMap<QString, QByteArray> binBefore, shareBefore;
};

// Before the window ever ran, the export tool draws with the shipped settings and holidays, read
// where they were installed, and makes none of the user's folders.
TEST_F(FirstStart, ExportToolReadsTheSharedDataBeforeTheFirstWindow) {
    const QString out = homePath() + QStringLiteral("/out");
    const ProcessRun r = exportMonth(QStringLiteral("2027-05"), out + QStringLiteral("/found"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const ProcessRun given = exportMonth(QStringLiteral("2027-05"), out + QStringLiteral("/given"),
                                         {QStringLiteral("--settings"), share + QStringLiteral("/tovimarelsky.ini"),
                                          QStringLiteral("--data"), share + QStringLiteral("/calendar")});
    ASSERT_EQ(given.exitCode, 0) << given.err.toStdString();
    QDir().mkpath(out + QStringLiteral("/empty"));
    const ProcessRun bare = exportMonth(QStringLiteral("2027-05"), out + QStringLiteral("/bare"),
                                        {QStringLiteral("--settings"), share + QStringLiteral("/tovimarelsky.ini"),
                                         QStringLiteral("--data"), out + QStringLiteral("/empty")});
    ASSERT_EQ(bare.exitCode, 0) << bare.err.toStdString();

    const QImage found = exported(out + QStringLiteral("/found"), QStringLiteral("2027-05"));
    ASSERT_EQ(found.size(), QSize(600, 400));
    // The same page as with the shipped files named outright; without the holiday list (Golden Week
    // is in May) the page differs, so the list was read.
    EXPECT_TRUE(found == exported(out + QStringLiteral("/given"), QStringLiteral("2027-05")));
    EXPECT_FALSE(found == exported(out + QStringLiteral("/bare"), QStringLiteral("2027-05")));
    EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/config")));
    EXPECT_FALSE(QFileInfo::exists(homePath() + QStringLiteral("/data")));
}

// The window, started from the installed program folder and ended as a session ends (SIGTERM),
// makes the user's folders from the shared data and keeps its month and its settings there. After
// it, the export tool reads the user's folders, stamps included.
TEST_F(FirstStart, WindowKeepsItsMonthAndSettingsInTheUserFolders) {
    QProcess window;
    window.setProcessEnvironment(env);
    window.setWorkingDirectory(homePath());
    const QDate startedOn = QDate::currentDate();
    window.start(bin + QStringLiteral("/tovimarelsky"), {});
    ASSERT_TRUE(window.waitForStarted());
    // The window marks its data folder as open on this machine (its presence file) once it is built;
    // then it is ended as a session ends it.
    const auto presence = [&] {
        const QString root = userData + QStringLiteral("/.sync/");
        for (const QString& machine : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (QFileInfo::exists(root + machine + QStringLiteral("/presence"))) return true;
        return false;
    };
    QElapsedTimer waited;
    waited.start();
    while (!presence() && window.state() == QProcess::Running && waited.elapsed() < 60000) window.waitForFinished(50);
    ASSERT_TRUE(presence()) << window.readAllStandardError().toStdString();
    window.terminate();
    ASSERT_TRUE(window.waitForFinished(60000));
    EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();

    // Nothing was drawn in the month shown, so it has no file; the shipped files were copied into
    // the user's data folder.
    const QString month = monthName(startedOn) == monthName(QDate::currentDate()) ? monthName(startedOn) : QString();
    if (!month.isEmpty()) {  // unless the month turned while the window ran
        EXPECT_FALSE(QFileInfo::exists(userData + QLatin1Char('/') + month));
    }
    for (const QString& shipped : QDir(share + QStringLiteral("/calendar")).entryList(QDir::Files))
        EXPECT_EQ(readFile(userData + QLatin1Char('/') + shipped), readFile(share + QStringLiteral("/calendar/") + shipped))
            << shipped.toStdString();
    // The settings: the shipped style and the window's place written at its end; the data folder
    // left empty, as shipped (resolved at each start, never written back resolved).
    const QByteArray settings = readFile(userSettings);
    EXPECT_TRUE(settings.contains("[Style]")) << settings.left(200).toStdString();
    EXPECT_TRUE(settings.contains("[Form]")) << settings.left(200).toStdString();
    EXPECT_TRUE(settings.contains("DataFolder=\r\n")) << settings.toStdString();
    EXPECT_FALSE(presence());

    // A stamp in the user's month, drawn by the export tool from the stamps copied to the user's folder.
    ASSERT_TRUE(writeFile(userData + QStringLiteral("/MEPO202705.DAT"),
                          "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\nH\r\n0\r\n10000000_40000000\r\n!!\r\n"));
    const QString out = homePath() + QStringLiteral("/out");
    ASSERT_EQ(exportMonth(QStringLiteral("2027-05"), out + QStringLiteral("/found")).exitCode, 0);
    QDir().mkpath(out + QStringLiteral("/nostamps"));
    QFile::copy(userData + QStringLiteral("/MEPO202705.DAT"), out + QStringLiteral("/nostamps/MEPO202705.DAT"));
    QFile::copy(userData + QStringLiteral("/holiday.txt"), out + QStringLiteral("/nostamps/holiday.txt"));
    ASSERT_EQ(exportMonth(QStringLiteral("2027-05"), out + QStringLiteral("/bare"), {QStringLiteral("--data"), out + QStringLiteral("/nostamps")}).exitCode, 0);
    const QImage found = exported(out + QStringLiteral("/found"), QStringLiteral("2027-05"));
    ASSERT_FALSE(found.isNull());
    EXPECT_FALSE(found == exported(out + QStringLiteral("/bare"), QStringLiteral("2027-05")));
}

}  // namespace
}  // namespace tv::test
