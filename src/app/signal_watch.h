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

signals:
    void received(int signal);

private:
    void readPipe();

    int m_read = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// Ends the program in order when a signal arrives (the main window closes without asking anything
// and the event loop ends), and saves everything when the desktop session ends.
void installOrderlyEnd(AppWindows& windows, SignalWatch& watch);

}  // namespace tv
