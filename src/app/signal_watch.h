// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into an event of the event
// loop, so the program ends as the user ends it: the month saved, the text committed, the settings
// written, the lock released.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tv {

class AppWindows;

class SignalWatch : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; the previous ones come back when the watch is destroyed. One at a time.
    explicit SignalWatch(QObject* parent = nullptr);
    ~SignalWatch() override;

    // A signal asked the program to end. From then on nobody is taken to be there to answer: the
    // dialogs open are closed as Cancel or No and none is shown any more (see setUnattended).
    bool endRequested() const { return m_endRequested; }

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    bool m_endRequested = false;
};

// Ends the program in order when a signal arrives, also one that came while the windows were being
// built (the main window closes without asking anything once the handler in progress has ended, and
// the event loop ends), and saves everything when the desktop session ends.
void installOrderlyEnd(AppWindows& windows, SignalWatch& watch);

}  // namespace tv
