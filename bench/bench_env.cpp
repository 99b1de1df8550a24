/*
 * Sets up the surroundings the benchmarks run in: one shared session on the shipped data, dialogs
 * that count instead of waiting, and program folders written to disk. Benchmarks that draw without
 * a window bind the shared session through installPageEnv, while those with a real window start it
 * on a folder made by writeProgramFolder. Message checks compare two readings of one running
 * counter, so a benchmark has to read it before its work starts.
 */
#include "bench_env.h"

#include "full_log.h"

#include "common/cp932.h"
#include "common/messages.h"
#include "scribble/gml.h"
#include "session/session.h"
#include "settings/default_style.h"
#include "settings/ini_main.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace tv::bench {

QString shippedFile(const QString& name) {
    return QStringLiteral(TV_SOURCE_DIR "/data/calendar/") + name;
}

namespace {

// A null text marks a numeric value; a text that is empty but not null is still written as text.
std::string styleText(const DefaultStyleValue& v) {
    return v.text.isNull() ? std::to_string(v.number) : toCp932(v.text);
}

// The page's settings and holidays in a session of their own, from the shipped data folder.
struct PageEnv {
    // The lambda runs inside the initialiser, so the session is made with its options complete.
    // The fixed date, 15 May 2024, keeps the page independent of the day of the run.
    Session session{[] {
        SessionOptions o;
        o.dataFolder = shippedFile(QString());
        o.saveSettings = false;
        o.today = QDate(kYear, kMonth, 15);
        return o;
    }()};
    PageEnv() {
        applyDefaultStyle(session.settings());
        session.loadHolidays();
    }
};

PageEnv& pageEnv() {
    // Built at the first call and then shared, so later installs repeat only the binding and the
    // stamps.
    static PageEnv env;
    return env;
}

}  // namespace

void installPageEnv() {
    PageEnv& env = pageEnv();
    env.session.bindRenderer();
    env.session.loadStamps();
}

void CountingDialogs::message(QWidget*, MessageIcon, const QString& text) {
    ++count;
    last = text;
}

bool CountingDialogs::confirm(QWidget*, const QString& text, DefaultAnswer) {
    ++count;
    last = text;
    // The caller's default answer is ignored: the reply is no.
    return false;
}

CountingDialogs& countingDialogs() {
    static CountingDialogs seam;
    return seam;
}

void installCountingDialogs() {
    setDialogs(&countingDialogs());
    setMessageHandler([](MessageIcon icon, const QString& text) { countingDialogs().message(nullptr, icon, text); });
}

bool failOnMessages(benchmark::State& state, int before) {
    // The counter runs on across benchmarks, hence the comparison with an earlier reading. Of
    // several new messages the last one is reported.
    if (countingDialogs().count == before) return false;
    state.SkipWithError(("unexpected message: " + countingDialogs().last.toStdString()).c_str());
    return true;
}

QString programFileIn(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("tovimarelsky")); }

void writeProgramFolder(const QTemporaryDir& dir, int w, int h, MonthFiles months) {
    // The window is the picture plus the button bar (27) and the status bar (19).
    QByteArray ini = "[Form]\r\nleft=0\r\ntop=0\r\nwidth=" + QByteArray::number(w) +
                     "\r\nheight=" + QByteArray::number(h + 27 + 19) + "\r\nstate=0\r\n[Style]\r\n";
    // [Style] is the last section and each line ends in CRLF, so a caller can append a section of
    // its own, as the calendar benchmark does. A picture 1080 high has given height=1126 above.
    for (const DefaultStyleValue& v : defaultStyle()) {
        ini += QByteArray(v.key) + '=' + QByteArray::fromStdString(styleText(v)) + "\r\n";
    }
    writeAll(dir.filePath(QStringLiteral("tovimarelsky.ini")), ini);

    const QString data = dir.filePath(QStringLiteral("calendar")) + QLatin1Char('/');
    // The folder has to exist first, because QFile::copy does not create it.
    QDir().mkpath(data);
    QStringList shipped{QStringLiteral("holiday.txt")};
    for (int n = 0; n < 6; ++n) shipped << QStringLiteral("%1_STUMP.BMP").arg(n);
    for (const QString& name : shipped) QFile::copy(shippedFile(name), data + name);
    auto monthFile = [&](int month) {
        // The month is padded to two digits: May 2024 gives MEPO202405.DAT.
        return data + QStringLiteral("MEPO%1%2.DAT").arg(kYear).arg(month, 2, 10, QLatin1Char('0'));
    };
    switch (months) {
    case MonthFiles::None: break;
    case MonthFiles::BothFull: {
        const QByteArray log = fullLogBytes();
        for (int month : {kMonth, kOtherMonth}) writeAll(monthFile(month), log);
        break;
    }
    case MonthFiles::OtherPen: writeAll(monthFile(kOtherMonth), logBytes(penScene())); break;
    case MonthFiles::YearPen: {
        const QByteArray log = logBytes(penScene());
        for (int month = 1; month <= 12; ++month) writeAll(monthFile(month), log);
        break;
    }
    }
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // WriteOnly truncates, so the old content is replaced; a short write returns false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace tv::bench
