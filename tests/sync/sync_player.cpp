// tovimarelsky-syncplayer: the program's windows, started as the program starts them, obeying
// commands on standard input, so that a script can play two machines on one synced data folder.
//
//   tovimarelsky-syncplayer <folder> <yyyymm> [<background save delay ms>]
//        the program in <folder> (settings file <folder>/tovimarelsky.ini, month files in
//        <folder>/calendar/), today in month yyyymm. One command a line; one answer a line on
//        standard output. Times are milliseconds since the epoch.
//
//   draw N        draws pen stroke N (its place and shape are N's own): "drew N KEY"
//   saved MS      waits up to MS for the background save to write what was drawn: "saved TIME" or
//                 "unsaved"
//   month         saves by a month change (to the next month and back): "month TIME"
//   undo          the palette's Undo: "undone"
//   clear         全削除, the question answered Yes: "cleared"
//   report        "report unsaved=0|1 page=K,K,... file=K,K,..." the objects the page's log and the
//                 month file hold, each by its key, in order
//   close         closes the window as its close button does: "closed TIME STATUS" (STATUS 1: the
//                 month could not be saved), then ends
//
// A key names an object by its lines (twelve hexadecimal digits of their SHA-1): a stroke drawn
// once and held twice shows the same key twice. Messages and questions go to standard error.
#include "app/app_windows.h"
#include "app/page_view.h"
#include "app/signal_watch.h"
#include "common/messages.h"
#include "dialogs/dialogs.h"
#include "month/month_document.h"
#include "palette/tool.h"
#include "palette/write_form.h"
#include "scribble/gml.h"
#include "sync/month_merge.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

class StderrDialogs : public tv::DialogSeam {
public:
    void message(QWidget*, tv::MessageIcon, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool confirm(QWidget*, const QString& text, tv::DefaultAnswer) override {
        std::fprintf(stderr, "question (answered yes): %s\n", qPrintable(text));
        return true;
    }
};

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

void answer(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Runs the event loop until `done` holds or `ms` pass; whether it held.
bool waitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QByteArray keyOf(const tv::ScribbleLines& log, tv::ObjectRange r) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (size_t i = r.first; i < r.end; ++i) {
        const std::string_view line = log[i];
        hash.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        hash.addData(QByteArrayView("\n", 1));
    }
    return hash.result().toHex().left(12);
}

QByteArray keysOf(const tv::ScribbleLines& log) {
    QByteArrayList keys;
    for (const tv::ObjectRange r : tv::objectsOf(log)) keys << keyOf(log, r);
    return keys.join(',');
}

void sendKey(QWidget& to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&to, &release);
}

class Player {
public:
    Player(tv::AppWindows& windows, QString monthFile) : m_windows(windows), m_monthFile(std::move(monthFile)) {}

    // One command; false when the player ends.
    bool obey(const QByteArray& line) {
        const QByteArrayList words = line.trimmed().split(' ');
        const QByteArray& what = words.front();
        const int n = words.size() > 1 ? words[1].toInt() : 0;
        if (what == "draw") {
            answer("drew " + QByteArray::number(n) + ' ' + draw(n));
        } else if (what == "saved") {
            tv::MonthDocument* doc = form().document();
            const bool saved = waitUntil([doc] { return !doc->unsaved(); }, n > 0 ? n : 10000);
            answer(saved ? "saved " + QByteArray::number(now()) : QByteArray("unsaved"));
        } else if (what == "month") {
            const qint64 at = now();
            sendKey(form(), Qt::Key_PageDown);
            sendKey(form(), Qt::Key_PageUp);
            answer("month " + QByteArray::number(at));
        } else if (what == "undo") {
            form().undoLastObject();
            answer("undone");
        } else if (what == "clear") {
            m_windows.palette().btnClearClick();
            answer("cleared");
        } else if (what == "report") {
            answer(report());
        } else if (what == "close") {
            const qint64 at = now();
            form().close();
            answer("closed " + QByteArray::number(at) + ' ' + (form().endedUnsaved() ? "1" : "0"));
            return false;
        } else if (!what.isEmpty()) {
            answer("unknown " + what);
        }
        return true;
    }

private:
    tv::TCalForm& form() { return m_windows.main(); }

    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        tv::PageView& page = *form().mainImg();
        QMouseEvent e(type, p, page.mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(&page, &e);
    }

    // A short stroke of three points whose place and shape no other N shares.
    QByteArray draw(int n) {
        tv::PageView& page = *form().mainImg();
        const int cols = std::max(1, (page.width() - 60) / 16), rows = std::max(1, (page.height() - 60) / 16);
        const int cell = n % (cols * rows), bend = 1 + n / (cols * rows) % 12;
        const QPoint at(20 + cell % cols * 16, 20 + cell / cols * 16);
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(bend, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(bend, 12 - bend), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + QPoint(bend, 12 - bend), Qt::LeftButton, Qt::NoButton);
        const tv::ScribbleLines& log = form().document()->lines();
        const std::vector<tv::ObjectRange> objects = tv::objectsOf(log);
        return objects.empty() ? QByteArray("none") : keyOf(log, objects.back());
    }

    QByteArray report() {
        tv::MonthDocument* doc = form().document();
        const tv::MonthFileRead file = tv::ReadMonthFile(m_monthFile);
        return "report unsaved=" + QByteArray(doc->unsaved() ? "1" : "0") + " page=" + keysOf(doc->lines()) +
               " file=" + (QFile::exists(m_monthFile) ? keysOf(file.lines) : QByteArray());
    }

    tv::AppWindows& m_windows;
    QString m_monthFile;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <yyyymm> [<background save delay ms>]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int month = std::atoi(argv[2]);
    StderrDialogs dialogs;
    tv::setDialogs(&dialogs);
    tv::setMessageHandler([](tv::MessageIcon, const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    QFile ini(QDir(folder).filePath(QStringLiteral("tovimarelsky.ini")));
    if (!ini.exists()) {
        if (!ini.open(QIODevice::WriteOnly)) return 2;
        ini.write("[Form]\r\nleft=10\r\ntop=10\r\nwidth=640\r\nheight=526\r\n");
        ini.close();
    }

    tv::SignalWatch signalWatch;
    tv::StartOptions options{QDir(folder).filePath(QStringLiteral("tovimarelsky")), QDate(month / 100, month % 100, 10)};
    if (argc > 3) options.backgroundSaveDelayMs = std::atoi(argv[3]);
    tv::AppWindows windows(options);
    if (windows.main().refused()) return 3;
    tv::installOrderlyEnd(windows, signalWatch);
    windows.main().show();
    // Scribble mode (a right click on the page) with the pen.
    {
        tv::PageView& page = *windows.main().mainImg();
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), page.mapToGlobal(QPoint(5, 5)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(5, 5), page.mapToGlobal(QPoint(5, 5)), Qt::RightButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&page, &release);
        windows.palette().SelPenClick(tv::Tool::Pen);
    }
    Player player(windows, windows.main().document()->dataFile());
    answer("ready " + QByteArray::number(now()));

    // Commands are read as they come; one is obeyed at a time (a command may wait in the event loop).
    QByteArray pending;
    bool busy = false, ended = false;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            // The script went away: the window closes as its close button closes it.
            input.setEnabled(false);
            if (!ended) windows.main().close();
            QApplication::quit();
            return;
        }
        pending.append(buffer, got);
        if (busy) return;
        busy = true;
        while (!ended && pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!player.obey(line)) {
                ended = true;
                input.setEnabled(false);
                QApplication::quit();
            }
        }
        busy = false;
    });
    QApplication::exec();
    return windows.main().endedUnsaved() ? 1 : 0;
}
