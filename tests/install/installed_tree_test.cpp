// The tree `cmake --install` leaves in a prefix: the two programs, the shared data, the menu entry,
// the icon in the theme sizes, the software-centre metadata and the man pages, each checked against
// what the desktop, the software centre and man read from it.
#include "install_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace tv::test {
namespace {

QByteArray readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString desktopFile() { return QStringLiteral("share/applications/%1.desktop").arg(kAppId); }
QString metainfoFile() { return QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId); }

// Only the two programs land in bin: no test programs and none of the build's helper tools.
TEST_F(InstalledTree, ProgramsAndTheShippedData) {
    const QDir bin(installed(QStringLiteral("bin")));
    EXPECT_EQ(bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("tovimarelsky"), QStringLiteral("tovimarelsky-export")}));
    for (const QString& program : bin.entryList(QDir::Files))
        EXPECT_TRUE(QFileInfo(bin.filePath(program)).isExecutable()) << program.toStdString();

    // The shared data folder is the shipped one, file for file and byte for byte.
    const QString shipped = QStringLiteral(TV_SOURCE_DIR "/data/calendar");
    const QString shared = installed(QStringLiteral("share/tovimarelsky/calendar"));
    const auto want = snapshot(shipped);
    ASSERT_FALSE(want.isEmpty());
    EXPECT_EQ(snapshot(shared), want);
    for (const QString& name : {QStringLiteral("holiday.txt"), QStringLiteral("0_STUMP.BMP"), QStringLiteral("5_STUMP.BMP")})
        EXPECT_TRUE(want.contains(name)) << name.toStdString();

    // The default settings file carries the style only: the developer's window places must not ship.
    const QString ini = QString::fromUtf8(readAll(installed(QStringLiteral("share/tovimarelsky/tovimarelsky.ini"))));
    ASSERT_TRUE(ini.startsWith(QStringLiteral("[Style]"))) << ini.left(200).toStdString();
    EXPECT_FALSE(ini.contains(QStringLiteral("[Form]")));
    EXPECT_FALSE(ini.contains(QStringLiteral("[Palette]")));
    static const QRegularExpression keyLine(QStringLiteral("^\\w+=.*$"), QRegularExpression::MultilineOption);
    EXPECT_EQ(ini.count(keyLine), 84);
}

// The theme's PNG sizes: each exactly its size, drawn (opaque in the middle) on a transparent corner.
TEST_F(InstalledTree, IconInEveryThemeSize) {
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
    const QByteArray svg = readAll(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)));
    EXPECT_TRUE(svg.startsWith("<?xml")) << svg.left(80).toStdString();
    EXPECT_TRUE(svg.contains("<svg xmlns=\"http://www.w3.org/2000/svg\""));
}

TEST_F(InstalledTree, MenuEntry) {
    const QString file = installed(desktopFile());
    const auto entry = readDesktopEntry(file);
    const QMap<QString, QString> want = {
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Name[ja]"), QStringLiteral("ふわりもこぺったろぉ")},
        {QStringLiteral("Icon"), kAppId},
        {QStringLiteral("Categories"), QStringLiteral("Office;Calendar;")},
        {QStringLiteral("Terminal"), QStringLiteral("false")},
    };
    for (auto it = want.begin(); it != want.end(); ++it)
        EXPECT_EQ(entry.value(it.key()), it.value()) << it.key().toStdString();
    for (const QString& key : {QStringLiteral("Name"), QStringLiteral("Comment"), QStringLiteral("Comment[ja]"), QStringLiteral("Keywords")})
        EXPECT_FALSE(entry.value(key).isEmpty()) << key.toStdString();
    // The menu starts the installed program by its name on the PATH.
    const QString exec = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(exec, QStringLiteral("tovimarelsky"));
    EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/") + exec)).isExecutable());

    const ProcessRun valid = runProcess(QStringLiteral("desktop-file-validate"), {file});
    EXPECT_EQ(valid.exitCode, 0) << (valid.out + valid.err).toStdString();
    EXPECT_EQ(valid.out + valid.err, QString());

    // The validator does reject an entry: without its type an entry is invalid.
    const QString broken = s_root->filePath(QStringLiteral("broken.desktop"));
    ASSERT_TRUE(writeAll(broken, readAll(file).replace("Type=Application\n", "")));
    EXPECT_NE(runProcess(QStringLiteral("desktop-file-validate"), {broken}).exitCode, 0);
}

struct Metainfo {
    QString id, launchable, firstRelease, screenshot;
    QStringList binaries;
};

Metainfo readMetainfo(const QString& file) {
    Metainfo m;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return m;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = xml.name();
        if (name == QStringLiteral("id")) m.id = xml.readElementText();
        else if (name == QStringLiteral("launchable")) m.launchable = xml.readElementText();
        else if (name == QStringLiteral("binary")) m.binaries << xml.readElementText();
        else if (name == QStringLiteral("image") && m.screenshot.isEmpty()) m.screenshot = xml.readElementText();
        else if (name == QStringLiteral("release") && m.firstRelease.isEmpty())
            m.firstRelease = xml.attributes().value(QStringLiteral("version")).toString();
    }
    return m;
}

TEST_F(InstalledTree, SoftwareCentreMetadata) {
    const QString file = installed(metainfoFile());
    const Metainfo m = readMetainfo(file);
    EXPECT_EQ(m.id, kAppId);
    EXPECT_EQ(m.launchable, kAppId + QStringLiteral(".desktop"));
    EXPECT_TRUE(QFileInfo::exists(installed(QStringLiteral("share/applications/") + m.launchable)));
    // The newest release listed is the version being built.
    EXPECT_EQ(m.firstRelease, QStringLiteral(TV_PROJECT_VERSION));
    EXPECT_TRUE(m.screenshot.startsWith(QStringLiteral("https://"))) << m.screenshot.toStdString();
    EXPECT_EQ(m.binaries, QStringList({QStringLiteral("tovimarelsky"), QStringLiteral("tovimarelsky-export")}));
    for (const QString& binary : m.binaries)
        EXPECT_TRUE(QFileInfo(installed(QStringLiteral("bin/") + binary)).isExecutable()) << binary.toStdString();

    // --no-net: tests do not reach the screenshot's address.
    const ProcessRun valid = runProcess(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                                         QStringLiteral("--strict"), file});
    EXPECT_EQ(valid.exitCode, 0) << (valid.out + valid.err).toStdString();

    const QString broken = s_root->filePath(QStringLiteral("broken.metainfo.xml"));
    QByteArray text = readAll(file);
    text.replace(QByteArray("<summary>"), QByteArray("<!--")).replace(QByteArray("</summary>"), QByteArray("-->"));
    ASSERT_TRUE(writeAll(broken, text));
    EXPECT_NE(runProcess(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                          QStringLiteral("--strict"), broken})
                  .exitCode,
              0);
}

// Each man page opens with its title and this version; the export tool's page explains every option
// the tool's own help names.
TEST_F(InstalledTree, ManPages) {
    for (const QString& page : {QStringLiteral("tovimarelsky"), QStringLiteral("tovimarelsky-export")}) {
        SCOPED_TRACE(page.toStdString());
        const ProcessRun text = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/%1.1.gz").arg(page))});
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        EXPECT_TRUE(text.out.startsWith(QStringLiteral(".TH %1 1 ").arg(page.toUpper()))) << text.out.left(80).toStdString();
        EXPECT_TRUE(text.out.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("Tovimarelsky " TV_PROJECT_VERSION)));
        EXPECT_FALSE(text.out.contains(QLatin1Char('@')));
    }
    const ProcessRun help = runProcess(installed(QStringLiteral("bin/tovimarelsky-export")), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QString man = runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc"), installed(QStringLiteral("share/man/man1/tovimarelsky-export.1.gz"))}).out;
    static const QRegularExpression option(QStringLiteral("--([a-z]+)"));
    QSet<QString> options;
    for (const auto& match : option.globalMatch(help.out)) options.insert(match.captured(1));
    EXPECT_TRUE(options.contains(QStringLiteral("month")) && options.contains(QStringLiteral("portrait")));
    for (const QString& name : options)
        EXPECT_TRUE(man.contains(QStringLiteral(".BI \\-\\-%1").arg(name)) || man.contains(QStringLiteral(".B \\-\\-%1").arg(name)) ||
                    man.contains(QStringLiteral(".BR \\-\\-%1").arg(name)))
            << "--" << name.toStdString() << " is not explained";
}

}  // namespace
}  // namespace tv::test
