// The calendar files the settings name, read in the background and kept current: the source of
// the events the day cells show. A file is read again when it changes on disk (checked every few
// seconds, by its size and time, as a sync tool replaces it). Months are expanded once per file and
// kept until the file changes: the months around the one the window asks for last are expanded
// ahead on the calendars' own thread (after each month change and after each read), so that a month
// change finds its month ready; a month not ready yet is expanded by the thread that asks.
#pragma once

#include "events/ics_calendar.h"
#include "render/day_events.h"
#include "settings/event_settings.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace tv {

class EventCalendars : public QObject, public DayEventSource {
    Q_OBJECT
public:
    enum class Reading { Background, Now };

    explicit EventCalendars(QObject* parent = nullptr);
    ~EventCalendars() override;

    // The files and the layer's switch. New files are read in the background, or on this thread
    // before it returns (the export tool); those that stay keep what was read. The local zone: an
    // IANA name for tests; empty: the system's.
    void setSettings(const EventSettings& settings, const QByteArray& localZone = {},
                     Reading reading = Reading::Background);
    // Waits for the reads and the months expanded ahead in the background (tests, the end of the
    // program).
    void waitForReads();
    // Looks at the files' sizes and times and reads the changed ones again in the background.
    void checkFiles();
    // How often checkFiles runs by itself; 0 stops it.
    void setCheckInterval(int milliseconds);

    // True when nothing would be drawn for any month: the layer off or no file on.
    bool isIdle() const;

    // Asked for on the thread this object lives on (the window's), the month counts as the one
    // shown: the months around it are then expanded ahead in the background.
    std::vector<DayEvent> eventsOfMonth(int year, int month) const override;
    // True when every file on has the month expanded (tests).
    bool monthReady(int year, int month) const;

signals:
    // A file was read (first, or again): the month shown may look different now.
    void eventsChanged();
    // A file could not be read whole; once per file and content.
    void problemFound(const QString& message);

private:
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    using MonthEntries = std::shared_ptr<const std::vector<IcsDayEntry>>;
    using ExpandedMonths = std::map<int, MonthEntries>;  // by year * 12 + month - 1
    struct Source {
        EventFileSetting setting;
        std::shared_ptr<const IcsCalendar> calendar;  // null until read
        mutable ExpandedMonths expanded;  // months of `calendar`, filled by whoever expands one
        Stamp stamp;          // of what `calendar` holds
        bool readPending = false;
        QString reported;     // the last problem message given for this file
    };
    // A read asked of the calendars' thread, and what it gives back.
    struct Read {
        QString path;
        quint64 generation = 0;
        Stamp stamp;
        QByteArray zone;
        std::shared_ptr<const IcsCalendar> calendar;
        ExpandedMonths expanded;
    };
    static Stamp stampOf(const QString& path);
    void startRead(size_t index, bool background);
    void finishRead(Read read);
    // The calendars' thread: reads first, then the months around the one shown.
    void work();
    // With the lock held: the thread started once there is work for it.
    void startWorker() const;
    // With the lock held: asks the calendars' thread to expand the months around the one shown.
    void queueAhead() const;
    // On the calendars' thread, with the lock held (given up while a month is expanded): the
    // months around the one shown that a file lacks; stops early for a read asked for.
    void expandAhead(std::unique_lock<std::mutex>& lock) const;
    // With the lock held: keeps a month of `calendar` if its file still holds it.
    void keepExpanded(const IcsCalendar* calendar, int key, MonthEntries entries) const;

private slots:
    // The reads the calendars' thread finished, taken over on this object's thread.
    void takeFinishedReads();

private:
    mutable std::mutex m_mutex;  // guards everything below but the timer
    mutable std::condition_variable m_workChanged;  // work for the calendars' thread, or its end
    mutable std::condition_variable m_aheadDone;    // a month expanded ahead was kept, or the thread is idle
    std::vector<Source> m_sources;
    bool m_show = true;
    QByteArray m_localZone;
    quint64 m_generation = 0;
    mutable std::map<int, std::vector<DayEvent>> m_months;  // every file's events of a month, merged
    std::deque<Read> m_reads;      // asked for, in order
    std::vector<Read> m_finished;  // done, not yet taken over
    bool m_reading = false;        // the thread reads a file now
    mutable int m_shown = -1;             // the month asked for last on this object's thread
    mutable bool m_aheadQueued = false;   // the expansion ahead is asked for or running
    mutable const IcsCalendar* m_busyCalendar = nullptr;  // what it expands now
    mutable int m_busyKey = 0;
    bool m_stopping = false;
    mutable std::thread m_worker;
    QTimer m_timer;
};

}  // namespace tv
