// The status bar at the foot of the main window (CalPanel): the clock, a middle panel, and the
// program's name and version, where a note is said for a while (another machine has the folder
// open, a sync engine's conflict copy taken in, a calendar file that cannot be read).
#pragma once

#include <QWidget>

class QDateTime;
class QLabel;
class QLocale;
class QTimer;

namespace tv {

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent);

    // The clock's text: the date in the locale's short format and the time in its long format,
    // without a time zone.
    static QString clockText(const QLocale& locale, const QDateTime& when);
    static QString withoutTimeZone(const QString& timeFormat);

    // The clock runs (its text each half second).
    void startClock();
    void stopClock();
    // Shows the time now.
    void tick();
    // `note` in place of the version for `ms`, then the version again. A later note replaces an
    // earlier one and takes its time; `toolTip` stays on the panel until the next note.
    void say(const QString& note, int ms = 30000, const QString& toolTip = QString());

    QLabel* clock() const { return m_clock; }
    QLabel* middle() const { return m_middle; }
    QLabel* version() const { return m_version; }
    QTimer* clockTimer() const { return m_clockTimer; }

private:
    // The clock takes the width its longest text needs in the locale and font.
    void fitClock();

    QLabel* m_clock;
    QLabel* m_middle;
    QLabel* m_version;
    QTimer* m_clockTimer;
    QTimer* m_noteEnds;
};

}  // namespace tv
