// The calendar files the settings name, read in the background and kept current: the source of
// the events the day cells show. A file is read again when it changes on disk (checked every few
// seconds, by its size and time, as a sync tool replaces it); a month asked for is expanded once and
// kept until a file changes.
#pragma once

#include "events/ics_calendar.h"
#include "render/day_events.h"
#include "settings/event_settings.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>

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
    // Waits for the reads running in the background (tests, the end of the program).
    void waitForReads();
    // Looks at the files' sizes and times and reads the changed ones again in the background.
    void checkFiles();
    // How often checkFiles runs by itself; 0 stops it.
    void setCheckInterval(int milliseconds);

    // True when nothing would be drawn for any month: the layer off or no file on.
    bool isIdle() const;

    std::vector<DayEvent> eventsOfMonth(int year, int month) const override;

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
    struct Source {
        EventFileSetting setting;
        std::shared_ptr<const IcsCalendar> calendar;  // null until read
        Stamp stamp;          // of what `calendar` holds
        Stamp reading;        // of the read under way
        bool readPending = false;
        quint64 generation = 0;
        QString reported;     // the last problem message given for this file
    };
    static Stamp stampOf(const QString& path);
    void startRead(size_t index, bool background);
    void finishRead(const QString& path, quint64 generation, const Stamp& stamp,
                    std::shared_ptr<const IcsCalendar> calendar);

    mutable std::mutex m_mutex;  // guards m_sources' calendars and the month cache
    std::vector<Source> m_sources;
    bool m_show = true;
    QByteArray m_localZone;
    quint64 m_generation = 0;
    mutable std::map<int, std::vector<DayEvent>> m_months;  // year * 12 + month - 1
    QThreadPool m_pool;
    QTimer m_timer;
};

}  // namespace tv
