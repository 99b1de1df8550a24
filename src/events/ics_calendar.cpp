#include "events/ics_calendar.h"

#include "events/ical_lock.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QTimeZone>
#include <libical/ical.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace tv {
namespace {

// Longer lines are no iCalendar (whose lines are folded at 75 bytes); a component this large is
// damaged beyond use (an END line lost, the rest of the file swallowed).
constexpr qint64 kMaxLine = 1 << 20;
constexpr qsizetype kMaxComponent = 4 << 20;
// Steps one expansion of one rule may take: a rule that matches nothing for centuries, or a
// counted rule from long ago, ends here instead of holding up the page.
constexpr int kMaxRuleSteps = 20000;

struct ZoneFree {
    void operator()(icaltimezone* zone) const { icaltimezone_free(zone, 1); }
};

struct Single {
    qint64 first = 0;  // local days (Julian day numbers)
    qint64 last = 0;
    int minute = -1;
    bool allDay = false;
    QString summary;
};

struct Series {
    QString summary;
    std::string uid;
    icaltimetype start{};  // in its own zone, floating, or a date
    bool allDay = false;
    qint64 duration = 0;   // seconds, or days for an all-day series
    std::string rule;      // RRULE as text; empty: only RDATEs
    std::vector<icaltimetype> rdates;
    std::vector<icaltimetype> excluded;  // EXDATEs and the RECURRENCE-IDs of overrides
    // Worked out once the file is read (with the local zone known):
    std::vector<qint64> excludedKeys;  // sorted: -day-1 for dates, else the instant
    qint64 firstKey = 0;               // the start: an instant, or a day for an all-day series
    qint64 lastKey = 0;                // no occurrence of the rule lies after it
};

// Where a series' rule was left by the last stretch asked for: the months are mostly asked for one
// after another, so the next stretch goes on from here instead of starting libical's iterator anew
// (each start and each step of it works through ICU's calendar, which is what a month costs).
struct RuleCursor {
    icalrecur_iterator* iterator = nullptr;
    qint64 from = 0;                   // every occurrence from this key on is in `recent`, `pending` or still ahead
    std::vector<icaltimetype> recent;  // the occurrences from `from` on already taken from the iterator
    icaltimetype pending{};
    bool hasPending = false;
    bool ended = false;
    void reset() {
        if (iterator) icalrecur_iterator_free(iterator);
        iterator = nullptr;
        recent.clear();
        hasPending = ended = false;
    }
};

QString firstLine(const char* text) {
    QString s = QString::fromUtf8(text ? text : "");
    const qsizetype end = s.indexOf(QLatin1Char('\n'));
    if (end >= 0) s.truncate(end);
    s = s.trimmed();
    return s.isEmpty() ? QStringLiteral("（件名なし）") : s;
}

qint64 dayOf(const icaltimetype& t) { return QDate(t.year, t.month, t.day).toJulianDay(); }

// A time whose fields make a real day (and time of day): libical reads "10135159" or a year 0 as a
// date without complaint, and such a day has no place among the others.
bool usableTime(const icaltimetype& t) {
    if (icaltime_is_null_time(t) || t.year < 1 || t.year > 9999 || !QDate::isValid(t.year, t.month, t.day)) return false;
    return t.is_date || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second <= 60);
}

icaltimetype dateOf(qint64 julianDay) {
    const QDate date = QDate::fromJulianDay(julianDay);
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

}  // namespace

struct IcsCalendar::Data {
    icaltimezone* local = nullptr;  // the zone days are counted in (libical's own, never freed)
    std::vector<std::unique_ptr<icaltimezone, ZoneFree>> zones;  // the file's VTIMEZONEs
    std::unordered_map<std::string, icaltimezone*> zoneById;
    std::vector<Single> singles;  // by first day
    qint64 maxSpan = 0;           // the longest single, in days
    std::vector<Series> series;
    mutable std::vector<RuleCursor> cursors;  // one per series; used under the lock

    ~Data() {
        for (RuleCursor& c : cursors) c.reset();
    }
    qint64 keyOf(const icaltimetype& t, bool allDay) const { return allDay ? dayOf(t) : static_cast<qint64>(instant(t)); }

    // Seconds since the epoch of a time; floating times and dates count as local wall time.
    time_t instant(icaltimetype t) const {
        if (t.is_date) {
            t.is_date = 0;
            t.hour = t.minute = t.second = 0;
            t.zone = nullptr;
        }
        // The time is taken as a wall time of the zone given here (its own, or local when floating).
        return icaltime_as_timet_with_zone(t, t.zone ? t.zone : local);
    }
    icaltimetype localWall(time_t at) const { return icaltime_from_timet_with_zone(at, 0, local); }

    // The local days (and start minute) of one occurrence.
    Single span(const icaltimetype& start, bool allDay, qint64 duration) const {
        Single s;
        s.allDay = allDay;
        if (allDay) {
            s.first = dayOf(start);
            s.last = s.first + std::max<qint64>(duration, 1) - 1;
            return s;
        }
        const time_t begin = instant(start);
        const icaltimetype wall = localWall(begin);
        const icaltimetype endWall = localWall(begin + static_cast<time_t>(duration));
        s.first = dayOf(wall);
        qint64 last = dayOf(endWall);
        // An event ending at midnight ends on the day before.
        if (duration > 0 && endWall.hour == 0 && endWall.minute == 0 && endWall.second == 0) --last;
        s.last = std::max(s.first, last);
        s.minute = wall.hour * 60 + wall.minute;
        return s;
    }
};

namespace {

// Reads the components of one file, one at a time.
class Reader {
public:
    Reader(IcsCalendar::Data& data, IcsProblems& problems) : m_data(data), m_problems(problems) {}

    void component(const QByteArray& kind, const QByteArray& text, bool lastPass) {
        if (kind == "VTIMEZONE") return zone(text);
        if (kind != "VEVENT") return;
        icalcomponent* c = icalparser_parse_string(text.constData());
        if (!c) {
            ++m_problems.unusableEvents;
            return;
        }
        if (!event(c, lastPass)) m_deferred.push_back(text);
        icalcomponent_free(c);
    }

    // Events that named a zone defined further down the file: read again now that every zone is known.
    void finish() {
        std::vector<QByteArray> deferred;
        deferred.swap(m_deferred);
        for (const QByteArray& text : deferred) component("VEVENT", text, true);
        for (Series& s : m_data.series) {
            auto found = m_overridden.find(s.uid);
            if (found != m_overridden.end()) s.excluded.insert(s.excluded.end(), found->second.begin(), found->second.end());
            for (const icaltimetype& t : s.excluded)
                s.excludedKeys.push_back(s.allDay || t.is_date ? -dayOf(t) - 1 : static_cast<qint64>(m_data.instant(t)));
            std::sort(s.excludedKeys.begin(), s.excludedKeys.end());
            s.firstKey = m_data.keyOf(s.start, s.allDay);
            s.lastKey = lastPossibleKey(s);
        }
        m_data.cursors.resize(m_data.series.size());
        std::stable_sort(m_data.singles.begin(), m_data.singles.end(),
                         [](const Single& a, const Single& b) { return a.first < b.first; });
        for (const Single& s : m_data.singles) m_data.maxSpan = std::max(m_data.maxSpan, s.last - s.first);
        for (const QString& id : m_unknownSet) m_problems.unknownZones.push_back(id);
    }

private:
    // A bound no occurrence of the rule passes: its UNTIL, or for a counted daily or weekly rule
    // without other parts the count's days or weeks; otherwise none.
    qint64 lastPossibleKey(const Series& s) const {
        constexpr qint64 kNone = std::numeric_limits<qint64>::max();
        if (s.rule.empty()) return kNone;
        const icalrecurrencetype rule = icalrecurrencetype_from_string(s.rule.c_str());
        if (usableTime(rule.until)) {
            icaltimetype until = rule.until;
            if (!until.is_date && !icaltime_is_utc(until) && !until.zone) until.zone = s.start.zone;
            return s.allDay ? dayOf(until) : static_cast<qint64>(m_data.instant(until));
        }
        const bool onlyDays = rule.by_second[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_minute[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                              rule.by_hour[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                              rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                              rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_set_pos[0] == ICAL_RECURRENCE_ARRAY_MAX;
        const qint64 interval = std::max<qint64>(rule.interval, 1);
        qint64 days = -1;
        if (rule.count > 0 && onlyDays && rule.freq == ICAL_DAILY_RECURRENCE && rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
            days = rule.count * interval;
        else if (rule.count > 0 && onlyDays && rule.freq == ICAL_WEEKLY_RECURRENCE)
            days = (rule.count * interval + 1) * 7;  // every week holds one of its days at least
        if (days < 0) return kNone;
        return s.allDay ? dayOf(s.start) + days : static_cast<qint64>(m_data.instant(s.start)) + days * 86400;
    }

    void zone(const QByteArray& text) {
        icalcomponent* c = icalparser_parse_string(text.constData());
        if (!c) return;
        icalproperty* idProp = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
        const char* id = idProp ? icalproperty_get_tzid(idProp) : nullptr;
        if (!id || icalcomponent_isa(c) != ICAL_VTIMEZONE_COMPONENT) {
            icalcomponent_free(c);
            return;
        }
        const std::string key(id);
        std::unique_ptr<icaltimezone, ZoneFree> z(icaltimezone_new());
        if (!icaltimezone_set_component(z.get(), c)) {  // it owns the component only when it took it
            icalcomponent_free(c);
            return;
        }
        m_data.zoneById[key] = z.get();
        m_data.zones.push_back(std::move(z));
    }

    enum class Resolved { Ok, Later };

    // Puts the zone the property's TZID names on its time. A zone nobody knows leaves the time
    // floating (shown as local time) on the last pass and asks for a later pass before.
    Resolved resolve(icalproperty* p, icaltimetype& t, bool lastPass) {
        if (t.is_date || icaltime_is_utc(t)) return Resolved::Ok;
        icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
        const char* id = param ? icalparameter_get_tzid(param) : nullptr;
        if (!id) return Resolved::Ok;
        icaltimezone* zone = nullptr;
        if (auto found = m_data.zoneById.find(id); found != m_data.zoneById.end()) zone = found->second;
        if (!zone) zone = icaltimezone_get_builtin_timezone_from_tzid(id);
        if (!zone) zone = icaltimezone_get_builtin_timezone(id);
        if (!zone) {
            if (!lastPass) return Resolved::Later;
            m_unknownSet.insert(QString::fromUtf8(id));
            t.zone = nullptr;
            return Resolved::Ok;
        }
        t.zone = zone;
        return Resolved::Ok;
    }

    // False when the event needs a zone not read yet.
    bool event(icalcomponent* c, bool lastPass) {
        if (icalcomponent_isa(c) != ICAL_VEVENT_COMPONENT) {
            ++m_problems.unusableEvents;
            return true;
        }
        icalproperty* startProp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        icaltimetype start = startProp ? icalproperty_get_dtstart(startProp) : icaltime_null_time();
        if (!usableTime(start)) {
            ++m_problems.unusableEvents;
            return true;
        }
        if (resolve(startProp, start, lastPass) == Resolved::Later) return false;
        const bool allDay = start.is_date != 0;
        // libical keeps a value it could not read as an X-LIC-ERROR property: the event is shown
        // without that part (a broken rule: its first occurrence only).
        if (icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY)) ++m_problems.damagedEvents;

        qint64 duration = allDay ? 1 : 0;
        if (icalproperty* endProp = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
            icaltimetype end = icalproperty_get_dtend(endProp);
            if (usableTime(end)) {
                if (resolve(endProp, end, lastPass) == Resolved::Later) return false;
                duration = allDay ? dayOf(end) - dayOf(start)
                                  : static_cast<qint64>(m_data.instant(end)) - static_cast<qint64>(m_data.instant(start));
            }
        } else if (icalproperty* durProp = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY)) {
            const int seconds = icaldurationtype_as_int(icalproperty_get_duration(durProp));
            duration = allDay ? seconds / 86400 : seconds;
        }
        duration = std::max<qint64>(duration, allDay ? 1 : 0);

        const char* uid = icalcomponent_get_uid(c);
        const bool cancelled = icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED;
        if (icalproperty* ridProp = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            // One occurrence of a series changed (or cancelled): that occurrence of the series is
            // left out, and this one stands by itself.
            icaltimetype rid = icalproperty_get_recurrenceid(ridProp);
            if (resolve(ridProp, rid, lastPass) == Resolved::Later) return false;
            if (uid && usableTime(rid)) m_overridden[uid].push_back(rid);
            if (!cancelled) addSingle(m_data.span(start, allDay, duration), c);
            return true;
        }
        if (cancelled) return true;

        Series s;
        s.start = start;
        s.allDay = allDay;
        s.duration = duration;
        if (icalproperty* ruleProp = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(ruleProp);
            if (rule.freq == ICAL_NO_RECURRENCE) {
                ++m_problems.unusableEvents;  // shown once, at its start
            } else {
                char* text = icalrecurrencetype_as_string_r(&rule);
                if (text) s.rule = text;
                icalmemory_free_buffer(text);
            }
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!usableTime(t)) continue;
            if (resolve(p, t, lastPass) == Resolved::Later) return false;
            s.rdates.push_back(t);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            icaltimetype t = icalproperty_get_exdate(p);
            if (!usableTime(t)) continue;
            if (resolve(p, t, lastPass) == Resolved::Later) return false;
            s.excluded.push_back(t);
        }
        if (s.rule.empty() && s.rdates.empty()) {
            addSingle(m_data.span(start, allDay, duration), c);
            return true;
        }
        s.summary = firstLine(icalcomponent_get_summary(c));
        if (uid) s.uid = uid;
        m_data.series.push_back(std::move(s));
        return true;
    }

    void addSingle(Single s, icalcomponent* c) {
        s.summary = firstLine(icalcomponent_get_summary(c));
        m_data.singles.push_back(std::move(s));
    }

    IcsCalendar::Data& m_data;
    IcsProblems& m_problems;
    std::vector<QByteArray> m_deferred;
    std::map<std::string, std::vector<icaltimetype>> m_overridden;
    std::set<QString> m_unknownSet;
};

QByteArray lineWithoutEnd(QByteArray line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r')) line.chop(1);
    return line;
}

// "BEGIN:VEVENT" gives "VEVENT" for the prefix "BEGIN:", in capitals; an empty array otherwise.
QByteArray markerName(const QByteArray& line, const char* prefix) {
    const qsizetype n = static_cast<qsizetype>(std::strlen(prefix));
    if (line.size() <= n || qstrnicmp(line.constData(), prefix, static_cast<size_t>(n)) != 0) return {};
    return line.mid(n).trimmed().toUpper();
}

icaltimezone* localZoneOf(const QByteArray& wanted) {
    const QByteArray id = wanted.isEmpty() ? QTimeZone::systemTimeZoneId() : wanted;
    if (icaltimezone* zone = id.isEmpty() ? nullptr : icaltimezone_get_builtin_timezone(id.constData())) return zone;
    return icaltimezone_get_utc_timezone();
}

}  // namespace

QString IcsProblems::message(const QString& path) const {
    if (!fileError.isEmpty()) return QStringLiteral("予定表を読み込めません: %1（%2）").arg(path, fileError);
    if (notCalendar) return QStringLiteral("予定表ではありません（iCalendar の形式でない）: %1").arg(path);
    QStringList parts;
    if (unusableEvents > 0) parts << QStringLiteral("読めない予定 %1 件").arg(unusableEvents);
    if (damagedEvents > 0) parts << QStringLiteral("一部を読めない予定 %1 件").arg(damagedEvents);
    if (!unknownZones.isEmpty())
        parts << QStringLiteral("不明なタイムゾーン %1（その時刻はこのコンピューターの時刻として表示）").arg(unknownZones.join(QStringLiteral(", ")));
    return QStringLiteral("予定表 %1: %2。ほかの予定は表示します。").arg(path, parts.join(QStringLiteral("、")));
}

IcsCalendar::IcsCalendar() : m_data(std::make_unique<Data>()) {}

IcsCalendar::~IcsCalendar() {
    // The zones are libical's objects: freed under the same lock as every other use of libical.
    std::lock_guard<std::mutex> lock(icalLock());
    m_data.reset();
}

size_t IcsCalendar::eventCount() const { return m_data->singles.size() + m_data->series.size(); }

std::shared_ptr<const IcsCalendar> IcsCalendar::readFile(const QString& path, const QByteArray& localZone) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::shared_ptr<IcsCalendar> failed(new IcsCalendar);
        failed->m_problems.fileError = file.errorString();
        return failed;
    }
    return read(file, localZone);
}

std::shared_ptr<const IcsCalendar> IcsCalendar::fromText(const QByteArray& text, const QByteArray& localZone) {
    QByteArray copy = text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, localZone);
}

std::shared_ptr<const IcsCalendar> IcsCalendar::read(QIODevice& device, const QByteArray& localZone) {
    initIcal();
    std::shared_ptr<IcsCalendar> calendar(new IcsCalendar);
    Data& data = *calendar->m_data;
    IcsProblems& problems = calendar->m_problems;
    {
        std::lock_guard<std::mutex> lock(icalLock());
        data.local = localZoneOf(localZone);
    }
    Reader reader(data, problems);

    bool sawCalendar = false;
    int depth = 0;  // 0 outside, 1 in VCALENDAR, 2 and more in one of its components
    QByteArray kind, block;
    bool first = true;
    // One buffer for every line: asking the device for a new array of the longest allowed line at
    // each line costs an allocation of a megabyte per line.
    QByteArray lineBuffer(kMaxLine + 1, Qt::Uninitialized);
    auto cutOff = [&] {
        if (kind == "VEVENT") ++problems.unusableEvents;
        block.clear();
        kind.clear();
        depth = 1;
    };
    while (!device.atEnd()) {
        const qint64 got = device.readLine(lineBuffer.data(), kMaxLine + 1);
        if (got < 0) {  // a read error: what was read before stays
            if (problems.fileError.isEmpty()) problems.fileError = device.errorString();
            break;
        }
        QByteArray line = lineWithoutEnd(QByteArray(lineBuffer.constData(), got));
        if (first) {
            if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);  // a byte order mark
            first = false;
        }
        const QByteArray begin = markerName(line, "BEGIN:");
        const QByteArray end = begin.isEmpty() ? markerName(line, "END:") : QByteArray();
        if (depth == 0) {
            if (begin == "VCALENDAR") {
                depth = 1;
                sawCalendar = true;
            }
            continue;
        }
        if (depth == 1) {
            if (end == "VCALENDAR") {
                depth = 0;
            } else if (!begin.isEmpty()) {
                depth = 2;
                kind = begin;
                block = line;
                block += "\r\n";
            }
            continue;
        }
        // An event inside an event: the first lost its end; it is left out and the second read.
        if (depth == 2 && begin == kind && kind == "VEVENT") {
            cutOff();
            depth = 2;
            kind = begin;
        }
        block += line;
        block += "\r\n";
        if (!begin.isEmpty()) ++depth;
        if (!end.isEmpty()) --depth;
        if (depth == 1) {
            std::lock_guard<std::mutex> lock(icalLock());
            reader.component(kind, block, false);
            block.clear();
            kind.clear();
        } else if (block.size() > kMaxComponent) {
            cutOff();
            depth = 0;  // the rest of the damaged stretch is passed over up to the next calendar
        }
    }
    if (depth >= 2) cutOff();  // the file ends inside a component
    std::lock_guard<std::mutex> lock(icalLock());
    reader.finish();
    if (!sawCalendar && problems.fileError.isEmpty()) problems.notCalendar = true;
    return calendar;
}

std::vector<IcsDayEntry> IcsCalendar::entriesBetween(QDate firstDate, QDate lastDate) const {
    std::vector<IcsDayEntry> out;
    if (!firstDate.isValid() || !lastDate.isValid() || lastDate < firstDate) return out;
    const Data& d = *m_data;
    const qint64 from = firstDate.toJulianDay(), to = lastDate.toJulianDay();
    auto addDays = [&](const Single& s) {
        for (qint64 day = std::max(s.first, from); day <= std::min(s.last, to); ++day) {
            IcsDayEntry e;
            e.day = QDate::fromJulianDay(day);
            e.allDay = s.allDay;
            e.minute = day == s.first ? s.minute : -1;
            e.summary = s.summary;
            out.push_back(std::move(e));
        }
    };

    auto it = std::lower_bound(d.singles.begin(), d.singles.end(), from - d.maxSpan,
                               [](const Single& s, qint64 day) { return s.first < day; });
    for (; it != d.singles.end() && it->first <= to; ++it) {
        if (it->last >= from) addDays(*it);
    }

    std::lock_guard<std::mutex> lock(icalLock());
    for (size_t index = 0; index < d.series.size(); ++index) {
        const Series& s = d.series[index];
        // The stretch of keys (instants, or days for an all-day series) whose occurrences can touch
        // the days asked for, with a day to spare on both sides for the zones' offsets.
        const qint64 startKey = s.allDay ? from - s.duration
                                         : static_cast<qint64>(d.instant(dateOf(from - 1))) - s.duration;
        const qint64 endKey = s.allDay ? to : static_cast<qint64>(d.instant(dateOf(to + 2)));

        auto isExcluded = [&](const icaltimetype& t) {
            if (std::binary_search(s.excludedKeys.begin(), s.excludedKeys.end(), -dayOf(t) - 1)) return true;
            return !s.allDay && std::binary_search(s.excludedKeys.begin(), s.excludedKeys.end(), static_cast<qint64>(d.instant(t)));
        };
        std::set<qint64> seen;
        auto take = [&](icaltimetype t, qint64 key) {
            t.is_date = s.start.is_date;
            if (isExcluded(t)) return;
            if (!seen.insert(key).second) return;
            Single one = d.span(t, s.allDay, s.duration);
            one.summary = s.summary;
            addDays(one);
        };

        if (!s.rule.empty() && startKey <= s.lastKey && endKey >= s.firstKey) {
            RuleCursor& c = d.cursors[index];
            if (!c.iterator || startKey < c.from) {
                // Started anew, straight at the stretch asked for where the rule allows it (not for
                // counted rules).
                c.reset();
                const icalrecurrencetype rule = icalrecurrencetype_from_string(s.rule.c_str());
                c.iterator = icalrecur_iterator_new(rule, s.start);
                if (c.iterator && startKey > s.firstKey && rule.count == 0) {
                    icaltimetype jump;
                    if (s.allDay) {
                        jump = dateOf(startKey);
                    } else {
                        jump = icaltime_from_timet_with_zone(static_cast<time_t>(startKey), 0, s.start.zone ? s.start.zone : d.local);
                        if (!s.start.zone) jump.zone = nullptr;
                    }
                    icalrecur_iterator_set_start(c.iterator, jump);
                }
                if (!c.iterator) c.ended = true;
            }
            std::vector<icaltimetype> recent;
            for (const icaltimetype& t : c.recent) {
                const qint64 key = d.keyOf(t, s.allDay);
                if (key < startKey) continue;
                if (key <= endKey) take(t, key);
                recent.push_back(t);
            }
            for (int steps = 0; steps < kMaxRuleSteps; ++steps) {
                icaltimetype t;
                if (c.hasPending) {
                    t = c.pending;
                } else {
                    if (c.ended) break;
                    t = icalrecur_iterator_next(c.iterator);
                    if (icaltime_is_null_time(t)) {
                        c.ended = true;
                        break;
                    }
                    t.zone = s.start.zone;
                }
                const qint64 key = d.keyOf(t, s.allDay);
                if (key > endKey) {
                    c.pending = t;
                    c.hasPending = true;
                    break;
                }
                c.hasPending = false;
                if (key >= startKey) {
                    take(t, key);
                    recent.push_back(t);
                }
            }
            c.recent = std::move(recent);
            c.from = startKey;
        } else if (s.rule.empty()) {
            // RDATEs alone: the start is an occurrence as well.
            const qint64 key = d.keyOf(s.start, s.allDay);
            if (key >= startKey && key <= endKey) take(s.start, key);
        }
        for (const icaltimetype& t : s.rdates) {
            const qint64 key = d.keyOf(t, s.allDay);
            if (key >= startKey && key <= endKey) take(t, key);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const IcsDayEntry& a, const IcsDayEntry& b) {
        if (a.day != b.day) return a.day < b.day;
        if (a.allDay != b.allDay) return a.allDay;
        return a.minute < b.minute;
    });
    return out;
}

}  // namespace tv
