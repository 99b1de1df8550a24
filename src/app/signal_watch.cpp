#include "app/signal_watch.h"

#include "app/app_windows.h"
#include "dialogs/dialogs.h"
#include "dialogs/handler_scope.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tv {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only do what is safe inside a signal handler: it writes the signal's number into
// the pipe, and the event loop reads it from there. The pipe is made once and stays open until the
// process ends: a handler running on another thread as a watch goes must never write into a
// descriptor that has been closed and perhaps reused meanwhile.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
struct sigaction g_previous[kSignals.size()];

bool openPipe() {
    if (g_readEnd >= 0) return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    g_readEnd = fds[0];
    g_writeEnd = fds[1];
    return true;
}

// Reads what the pipe holds now; the number of bytes read.
ssize_t readSome(unsigned char* bytes, size_t size) { return ::read(g_readEnd, bytes, size); }

extern "C" void onSignal(int signal) {
    const int saved = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

SignalWatch::SignalWatch(QObject* parent) : QObject(parent) {
    if (!openPipe()) return;
    // A signal a watch before this one left unread belongs to that one's program.
    unsigned char stale[16];
    while (readSome(stale, sizeof stale) > 0) {}
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatch::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

SignalWatch::~SignalWatch() {
    if (!m_notifier) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

void SignalWatch::readPipe() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = readSome(bytes, sizeof bytes);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            // Whatever is open now is closed as Cancel or No at once, so the handler waiting in it
            // ends and the program's end can follow.
            m_endRequested = true;
            setUnattended(true);
            emit received(bytes[i]);
        }
    }
}

void installOrderlyEnd(AppWindows& windows, SignalWatch& watch) {
    TCalForm* form = &windows.main();
    const auto closeNow = [form] {
        form->closeUnattended();
        // The event loop ends even when another window (the palette) is still open. Only a running
        // loop is told so: the request would otherwise stay and end the next loop at once.
        // A month that could not be saved (it went to a rescue file) makes the end a failure.
        if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(form->endedUnsaved() ? 1 : 0);
    };
    // After the handler in progress (a month change waiting in a message, a dialog) has ended.
    QObject::connect(&watch, &SignalWatch::received, form, [form, closeNow](int) { HandlerScope::run(form, closeNow); });
    // A signal that came while the windows were being built (it closed the start's messages).
    if (watch.endRequested()) HandlerScope::later(form, closeNow);
    // The session ends (log out, shut down): everything is saved now, while the program still runs;
    // a month that cannot be saved may stop the session's end when the user can be asked.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, form, [form](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!form->commitSession(mayAsk)) manager.cancel();
        else if (mayAsk) manager.release();
    });
}

}  // namespace tv
