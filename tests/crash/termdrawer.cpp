// tovimarelsky-termdrawer: the program's windows, started as the program starts them (the same
// signal watch and orderly end), with a hand that draws pen strokes on the page without pause, so
// that a test can end it with SIGTERM at any moment; and checks what it left behind.
//
//   tovimarelsky-termdrawer draw <folder> <yyyymm>
//        the program in <folder> (settings file <folder>/tovimarelsky.ini, month files in
//        <folder>/calendar/), today in month yyyymm. Before each press a line "press <n>", after
//        each release "done <n>" goes to <folder>/progress.log, n being the strokes finished in the
//        month before that press or after that release; at start "start <n>", n the month file's
//        objects. Messages go to stderr; the exit status is 0 when the program ended in order.
//   tovimarelsky-termdrawer boxes <folder> <yyyymm>
//        the same hand, which between strokes also opens boxes and dialogs: a month change to the
//        next month, whose file it has made one the program refuses (its message), and back; the
//        question of 全削除 (answered No); the settings dialog (cancelled). Each box waits in an event
//        loop of its own for a few milliseconds, as a person reading it would; "box <n>" goes to
//        progress.log before each. Boxes are written to stderr as "box: ...".
//   tovimarelsky-termdrawer check <folder> <yyyymm>
//        the month file must load and hold the strokes the last line of progress.log says: n after
//        "start n" or "done n", and n + 1 after "press n" (a stroke in progress is finished where it
//        is); the settings file must hold all its sections and keys; the lock must be gone. When the
//        month file holds fewer (its save failed on a full disk), the newest rescue file of the
//        month in $XDG_STATE_HOME/tovimarelsky/rescue/ must hold them all.
//        Prints one line; exit status 1 when something is wrong.
#include "app/app_windows.h"
#include "sync/data_folder_lock.h"
#include "app/page_view.h"
#include "app/signal_watch.h"
#include "common/messages.h"
#include "dialogs/dialogs.h"
#include "dialogs/handler_scope.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml.h"
#include "sync/rescue.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QToolButton>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSettingsKeys = 98;  // every setting the program writes

// Messages and questions go to stderr; a question is answered with its preset answer.
class StderrDialogs : public tv::DialogSeam {
public:
    void message(QWidget*, tv::MessageIcon, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    bool confirm(QWidget*, const QString& text, tv::DefaultAnswer preset) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(text));
        return preset == tv::DefaultAnswer::Yes;
    }
};

// Messages and questions as a person meets them: each one waits in an event loop of its own, as the
// real boxes do, for a few milliseconds, and a question is answered No.
class ReadingDialogs : public tv::DialogSeam {
public:
    explicit ReadingDialogs(std::mt19937& rng) : m_rng(rng) {}
    void message(QWidget*, tv::MessageIcon, const QString& text) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        read();
    }
    bool confirm(QWidget*, const QString& text, tv::DefaultAnswer) override {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        read();
        return false;
    }
    void dismissOpen() override {
        for (QEventLoop* loop : m_open) loop->quit();
        tv::DialogSeam::dismissOpen();
    }

private:
    void read() {
        QEventLoop loop;
        m_open.push_back(&loop);
        QTimer::singleShot(std::uniform_int_distribution<int>(5, 60)(m_rng), &loop, &QEventLoop::quit);
        loop.exec();
        m_open.pop_back();
    }
    std::mt19937& m_rng;
    std::vector<QEventLoop*> m_open;
};

QString monthFileName(int month) { return QStringLiteral("MEPO%1.DAT").arg(month); }

void sendKey(QWidget& to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&to, &release);
}

int objectsIn(const QString& path, bool* loaded) {
    tv::ScribbleLines store;
    tv::AttachScribbleLog(store);
    *loaded = !QFile::exists(path) || tv::LoadScribbleLog(path) == tv::LoadResult::Loaded;
    int n = 0;
    for (size_t i = 3; i < store.size(); ++i) n += store[i] == "!!";
    return n;
}

void record(int fd, const char* what, int n) {
    const std::string line = std::string(what) + " " + std::to_string(n) + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::perror("progress.log");
}

int draw(int argc, char** argv, const QString& folder, int month, bool boxes) {
    QApplication app(argc, argv);
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    StderrDialogs dialogs;
    ReadingDialogs reading(rng);
    if (boxes) {
        tv::setDialogs(&reading);
        tv::installMessageBoxes();
    } else {
        tv::setDialogs(&dialogs);
        tv::setMessageHandler([](tv::MessageIcon, const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
    }
    // A settings file beside the program keeps everything in the folder (else the program would use
    // the user's own folders).
    QFile ini(QDir(folder).filePath(QStringLiteral("tovimarelsky.ini")));
    if (!ini.exists()) {
        if (!ini.open(QIODevice::WriteOnly)) return 2;
        ini.write("[Form]\r\nleft=10\r\ntop=10\r\nwidth=640\r\nheight=526\r\n");
        ini.close();
    }
    const int progress = ::open(QDir(folder).filePath(QStringLiteral("progress.log")).toLocal8Bit().constData(),
                                O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (progress < 0) return 2;

    tv::SignalWatch signalWatch;
    tv::AppWindows windows(tv::StartOptions{QDir(folder).filePath(QStringLiteral("tovimarelsky")),
                                            QDate(month / 100, month % 100, 10)});
    if (windows.main().refused()) return 3;
    tv::installOrderlyEnd(windows, signalWatch);
    windows.main().show();

    tv::PageView& page = *windows.main().mainImg();
    const auto send = [&page](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, p, page.mapToGlobal(p), button, held, Qt::NoModifier);
        QApplication::sendEvent(&page, &e);
    };
    // Scribble mode, by a right click on the page.
    send(QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    windows.palette().SelPenClick(tv::Tool::Pen);

    int finished = tv::gml().ObjectCount;
    record(progress, "start", finished);
    // One step per tick: a press, a few moves, a release; then the next stroke.
    int step = 0, movesLeft = 0;
    QPoint at;
    QTimer hand;
    const int next = month % 100 == 12 ? month + 89 : month + 1;
    const QString nextFile = QDir(folder).filePath(QStringLiteral("calendar/") + monthFileName(next));
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (!windows.main().isVisible()) return;  // closing
        if (tv::HandlerScope::active()) return;   // a box is open: the hand waits, as a person would
        const int w = page.width(), h = page.height();
        if (step == 0 && boxes && std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            record(progress, "box", finished);
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
            case 0: {
                QFile bad(nextFile);
                if (bad.open(QIODevice::WriteOnly)) bad.write("not a month file\r\n");
                bad.close();
                sendKey(windows.main(), Qt::Key_PageDown);
                sendKey(windows.main(), Qt::Key_PageUp);
                break;
            }
            case 1: windows.palette().btnClearClick(); break;
            default:
                QTimer::singleShot(std::uniform_int_distribution<int>(5, 60)(rng), &windows.main(), [] {
                    if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
                });
                windows.main().btnProperty->click();
                break;
            }
            return;
        }
        if (step == 0) {
            at = QPoint(std::uniform_int_distribution<int>(0, w - 1)(rng), std::uniform_int_distribution<int>(0, h - 1)(rng));
            record(progress, "press", finished);
            send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            movesLeft = std::uniform_int_distribution<int>(0, 12)(rng);
            step = 1;
        } else if (movesLeft > 0) {
            at += QPoint(std::uniform_int_distribution<int>(-15, 15)(rng), std::uniform_int_distribution<int>(-15, 15)(rng));
            at = QPoint(std::clamp(at.x(), 0, w - 1), std::clamp(at.y(), 0, h - 1));
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            --movesLeft;
        } else {
            send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            record(progress, "done", ++finished);
            step = 0;
        }
    });
    hand.start(1);
    return QApplication::exec();
}

int check(const QString& folder, int month) {
    const QString path = QDir(folder).filePath(QStringLiteral("calendar/") + monthFileName(month));
    QFile progress(QDir(folder).filePath(QStringLiteral("progress.log")));
    QByteArray last;
    if (progress.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : progress.readAll().split('\n'))
            if (!line.isEmpty()) last = line;
    }
    const QList<QByteArray> parts = last.split(' ');
    int expected = 0;
    if (parts.size() == 2) expected = parts[1].toInt() + (parts[0] == "press" ? 1 : 0);
    QStringList faults;
    bool loaded = false;
    const int objects = objectsIn(path, &loaded);
    QString rescuedIn;
    if (loaded && objects < expected) {
        // The end could not save the month: its rescue file holds it.
        const std::vector<tv::Rescue> rescues = tv::findRescues(QDir(folder).filePath(QStringLiteral("calendar/")));
        bool rescueLoaded = false;
        if (!rescues.empty() && objectsIn(rescues.back().file, &rescueLoaded) == expected && rescueLoaded) {
            rescuedIn = rescues.back().file;
        }
    }
    if (!loaded) faults << QStringLiteral("the month file does not load");
    else if (objects != expected && rescuedIn.isEmpty())
        faults << QStringLiteral("the month file holds %1 strokes, %2 drawn, and no rescue file holds them").arg(objects).arg(expected);

    // The settings file: every section, every key once, nothing cut off.
    QFile ini(QDir(folder).filePath(QStringLiteral("tovimarelsky.ini")));
    int keys = 0;
    QStringList sections;
    bool ends = false;
    if (ini.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = ini.readAll();
        ends = bytes.endsWith('\n');
        for (const QByteArray& raw : bytes.split('\n')) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith('[') && line.endsWith(']')) sections << QString::fromLatin1(line);
            else if (line.contains('=')) ++keys;
        }
    }
    for (const char* s : {"[Form]", "[Palette]", "[Style]"})
        if (!sections.contains(QLatin1String(s))) faults << QStringLiteral("the settings file lacks %1").arg(QLatin1String(s));
    if (keys != kSettingsKeys || !ends) faults << QStringLiteral("the settings file holds %1 keys%2").arg(keys).arg(ends ? "" : ", cut off");
    if (QFile::exists(tv::DataFolderLock::localLockPath(QDir(folder).filePath(QStringLiteral("calendar/")))))
        faults << QStringLiteral("the lock is still there");

    if (faults.isEmpty() && !rescuedIn.isEmpty()) std::printf("ok %d strokes rescued, settings whole\n", expected);
    else if (faults.isEmpty()) std::printf("ok %d strokes, settings whole\n", objects);
    else std::printf("DAMAGED: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    return faults.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s draw|boxes|check <folder> <yyyymm>\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int month = std::atoi(argv[3]);
    if (mode == QStringLiteral("draw") || mode == QStringLiteral("boxes"))
        return draw(argc, argv, folder, month, mode == QStringLiteral("boxes"));
    if (mode == QStringLiteral("check")) return check(folder, month);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
