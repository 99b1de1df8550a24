// Linked into both programs of the start-up benchmark. At the first frame the process paints, it
// writes the monotonic clock to its standard output ("first-frame <seconds> <nanoseconds>") and ends
// at once, so that the benchmark measures from its exec to that frame and nothing the process would
// do after it (no settings or month file is written, the data folder's lock is left to go stale).
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // Every widget of the window is painted in the same pass, which then puts the frame on
            // the screen; a zero timer fires after that pass has ended.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                char line[64];
                const int n = std::snprintf(line, sizeof line, "first-frame %lld %ld\n",
                                            static_cast<long long>(now.tv_sec), now.tv_nsec);
                [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line, static_cast<size_t>(n));
                ::_exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchForTheFirstFrame() { QCoreApplication::instance()->installEventFilter(new FirstFrame); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstFrame)
