#include "app/signal_watch.h"

#include "app/app_windows.h"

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
// the pipe, and the event loop reads it from there.
volatile sig_atomic_t g_writeEnd = -1;
struct sigaction g_previous[kSignals.size()];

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
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_read = fds[0];
    g_writeEnd = fds[1];
    m_notifier = new QSocketNotifier(m_read, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatch::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

SignalWatch::~SignalWatch() {
    if (m_read < 0) return;
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
    const int write = g_writeEnd;
    g_writeEnd = -1;
    ::close(write);
    ::close(m_read);
}

void SignalWatch::readPipe() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(m_read, bytes, sizeof bytes);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) emit received(bytes[i]);
    }
}

void installOrderlyEnd(AppWindows& windows, SignalWatch& watch) {
    TCalForm* form = &windows.main();
    QObject::connect(&watch, &SignalWatch::received, form, [form](int) {
        form->closeUnattended();
        // The event loop ends even when another window (the palette) is still open. Only a running
        // loop is told so: the request would otherwise stay and end the next loop at once.
        if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
    });
    // The session ends (log out, shut down): everything is saved now, while the program still runs;
    // a month that cannot be saved may stop the session's end when the user can be asked.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, form, [form](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (!form->commitSession(mayAsk)) manager.cancel();
        else if (mayAsk) manager.release();
    });
}

}  // namespace tv
