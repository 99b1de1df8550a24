// One iCalendar file (.ics) read with libical into the events it holds, ready to be asked for the
// days of a stretch of dates. Reading streams the file one component at a time, so a large file
// costs memory for its events, not for libical's tree of the whole file; recurrences are expanded
// only when a stretch of days is asked for.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace tv {

// What could not be read from a file; nothing here stops the rest of the file from being shown.
struct IcsProblems {
    QString fileError;          // the file could not be opened (nothing of it is shown) or read to its end
    bool notCalendar = false;   // no VCALENDAR in it
    int unusableEvents = 0;     // events without a usable start, with a broken rule, or cut off at the end
    int damagedEvents = 0;      // events shown without a part libical could not read (a broken rule)
    QStringList unknownZones;   // TZIDs neither the file nor the system knows; their times are taken as local
    bool any() const { return !fileError.isEmpty() || notCalendar || unusableEvents > 0 || damagedEvents > 0 || !unknownZones.isEmpty(); }
    // One text naming the file and every kind of problem, in the program's words.
    QString message(const QString& path) const;
};

// One day of one event as a day cell lists it.
struct IcsDayEntry {
    QDate day;
    int minute = -1;     // start in local minutes after midnight, only on the first day of a timed event
    bool allDay = false; // all-day events come first in a cell
    QString summary;
};

class IcsCalendar {
public:
    // The local time zone events are shown in: an IANA name ("Europe/Berlin"); empty: the system's.
    static std::shared_ptr<const IcsCalendar> readFile(const QString& path, const QByteArray& localZone = {});
    static std::shared_ptr<const IcsCalendar> read(QIODevice& device, const QByteArray& localZone = {});
    static std::shared_ptr<const IcsCalendar> fromText(const QByteArray& text, const QByteArray& localZone = {});

    ~IcsCalendar();
    IcsCalendar(const IcsCalendar&) = delete;
    IcsCalendar& operator=(const IcsCalendar&) = delete;

    // Every day from `first` to `last` (local dates, both included) an event touches, ordered by day,
    // then all-day entries, then by start minute, then in the file's order. Safe on several threads.
    std::vector<IcsDayEntry> entriesBetween(QDate first, QDate last) const;

    const IcsProblems& problems() const { return m_problems; }
    size_t eventCount() const;  // events and series read (a series counts once)

    struct Data;

private:
    IcsCalendar();
    std::unique_ptr<Data> m_data;
    IcsProblems m_problems;
};

}  // namespace tv
