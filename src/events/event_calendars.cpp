#include "events/event_calendars.h"

#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace tv {
namespace {

// Months kept expanded, per file and merged; those farthest from the month shown go first.
constexpr size_t kMonthsKept = 24;
constexpr int kDefaultCheckInterval = 3000;
// The months expanded ahead, in this order: the one shown, the next two, the two before. Forward
// first: a rule's expansion goes on from where the month before left it, going back starts it anew.
constexpr int kAhead[] = {0, 1, 2, -1, -2};

QDate firstDayOf(int key) { return QDate(key / 12, key % 12 + 1, 1); }

std::vector<IcsDayEntry> expandMonth(const IcsCalendar& calendar, int key) {
    const QDate first = firstDayOf(key);
    return calendar.entriesBetween(first, first.addMonths(1).addDays(-1));
}

template <typename Map>
void trimAround(Map& months, int shown) {
    while (months.size() > kMonthsKept) {
        const auto front = months.begin();
        const auto back = std::prev(months.end());
        months.erase(std::abs(front->first - shown) >= std::abs(back->first - shown) ? front : back);
    }
}

}  // namespace

EventCalendars::EventCalendars(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(1);  // one file after another: reading is not urgent, the page is
    m_timer.setInterval(kDefaultCheckInterval);
    connect(&m_timer, &QTimer::timeout, this, &EventCalendars::checkFiles);
}

EventCalendars::~EventCalendars() {
    m_timer.stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;  // the expansion ahead ends after the month it is on
    }
    m_pool.waitForDone();
}

EventCalendars::Stamp EventCalendars::stampOf(const QString& path) {
    const QFileInfo info(path);
    Stamp s;
    s.exists = info.isFile();
    if (s.exists) {
        s.size = info.size();
        s.modified = info.lastModified();
    }
    return s;
}

void EventCalendars::setSettings(const EventSettings& settings, const QByteArray& localZone, Reading reading) {
    std::vector<Source> next;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool zoneChanged = localZone != m_localZone;
        for (const EventFileSetting& file : settings.files) {
            Source s;
            s.setting = file;
            auto old = std::find_if(m_sources.begin(), m_sources.end(),
                                    [&](const Source& o) { return o.setting.path == file.path; });
            if (old != m_sources.end() && !zoneChanged) {
                s.calendar = old->calendar;
                s.expanded = old->expanded;
                s.stamp = old->stamp;
                s.reported = old->reported;
            }
            next.push_back(std::move(s));
        }
        m_sources = std::move(next);
        m_show = settings.show;
        m_localZone = localZone;
        ++m_generation;  // reads under way for the old list are dropped when they end
        m_months.clear();
        queueAhead();
    }
    if (isIdle()) {
        m_timer.stop();
        return;
    }
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].setting.on && !m_sources[i].calendar) startRead(i, reading == Reading::Background);
    }
    if (m_timer.interval() > 0 && reading == Reading::Background) m_timer.start();
}

void EventCalendars::setCheckInterval(int milliseconds) {
    m_timer.stop();
    m_timer.setInterval(milliseconds);
    if (milliseconds > 0 && !isIdle()) m_timer.start();
}

bool EventCalendars::isIdle() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_show) return true;
    return std::none_of(m_sources.begin(), m_sources.end(), [](const Source& s) { return s.setting.on; });
}

void EventCalendars::waitForReads() { m_pool.waitForDone(); }

void EventCalendars::checkFiles() {
    if (isIdle()) return;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        Source& s = m_sources[i];
        if (!s.setting.on || s.readPending) continue;
        if (stampOf(s.setting.path) != s.stamp || !s.calendar) startRead(i, true);
    }
}

void EventCalendars::startRead(size_t index, bool background) {
    Source& s = m_sources[index];
    const QString path = s.setting.path;
    const Stamp stamp = stampOf(path);
    const quint64 generation = m_generation;
    const QByteArray zone = m_localZone;
    s.readPending = true;
    if (!background) {
        finishRead(path, generation, stamp, IcsCalendar::readFile(path, zone), {});
        return;
    }
    QPointer<EventCalendars> self(this);
    m_pool.start([self, this, path, generation, stamp, zone] {
        std::shared_ptr<const IcsCalendar> calendar = IcsCalendar::readFile(path, zone);
        // The months around the one shown, expanded here, so that the page drawn again with the
        // file's new content finds them ready.
        int shown = -1;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopping && generation == m_generation) shown = m_shown;
        }
        ExpandedMonths expanded;
        if (shown >= 0) {
            for (int offset : kAhead)
                expanded[shown + offset] = std::make_shared<const std::vector<IcsDayEntry>>(expandMonth(*calendar, shown + offset));
        }
        // Handed to the thread this object lives on; dropped when the object is gone by then.
        QMetaObject::invokeMethod(
            this, [self, this, path, generation, stamp, calendar, expanded = std::move(expanded)]() mutable {
                if (self) finishRead(path, generation, stamp, calendar, std::move(expanded));
            },
            Qt::QueuedConnection);
    });
}

void EventCalendars::finishRead(const QString& path, quint64 generation, const Stamp& stamp,
                                std::shared_ptr<const IcsCalendar> calendar, ExpandedMonths expanded) {
    QString report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation) return;  // the list changed meanwhile; a new read is under way
        auto s = std::find_if(m_sources.begin(), m_sources.end(),
                              [&](const Source& o) { return o.setting.path == path; });
        if (s == m_sources.end()) return;
        s->readPending = false;
        s->calendar = std::move(calendar);
        s->expanded = std::move(expanded);
        s->stamp = stamp;
        m_months.clear();
        queueAhead();
        const IcsProblems& problems = s->calendar->problems();
        const QString message = problems.any() ? problems.message(path) : QString();
        // Named once: the same message again (a file read again, still damaged) says nothing new.
        if (message != s->reported) {
            s->reported = message;
            report = message;
        }
    }
    if (!report.isEmpty()) emit problemFound(report);
    emit eventsChanged();
}

void EventCalendars::queueAhead() const {
    if (m_aheadQueued || m_stopping || m_shown < 0 || !m_show) return;
    m_aheadQueued = true;
    m_pool.start([this] { expandAhead(); });
}

void EventCalendars::expandAhead() const {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping && m_show && m_shown >= 0) {
        // The first month around the one shown (asked for again at every turn: it changes as the
        // user pages) that a file on lacks.
        std::shared_ptr<const IcsCalendar> calendar;
        int key = 0;
        for (int offset : kAhead) {
            for (const Source& s : m_sources) {
                if (s.setting.on && s.calendar && !s.expanded.count(m_shown + offset)) {
                    calendar = s.calendar;
                    key = m_shown + offset;
                    break;
                }
            }
            if (calendar) break;
        }
        if (!calendar) break;
        m_busyCalendar = calendar.get();
        m_busyKey = key;
        lock.unlock();
        auto entries = std::make_shared<const std::vector<IcsDayEntry>>(expandMonth(*calendar, key));
        lock.lock();
        m_busyCalendar = nullptr;
        keepExpanded(calendar.get(), key, std::move(entries));
        m_aheadDone.notify_all();
    }
    m_aheadQueued = false;
}

void EventCalendars::keepExpanded(const IcsCalendar* calendar, int key, MonthEntries entries) const {
    for (const Source& s : m_sources) {
        if (s.calendar.get() != calendar) continue;
        s.expanded[key] = std::move(entries);
        trimAround(s.expanded, m_shown >= 0 ? m_shown : key);
        return;
    }
}

bool EventCalendars::monthReady(int year, int month) const {
    const int key = year * 12 + month - 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::all_of(m_sources.begin(), m_sources.end(), [&](const Source& s) {
        return !s.setting.on || !s.calendar || s.expanded.count(key) > 0;
    });
}

std::vector<DayEvent> EventCalendars::eventsOfMonth(int year, int month) const {
    if (month < 1 || month > 12) return {};
    const int key = year * 12 + month - 1;
    struct Part {
        std::shared_ptr<const IcsCalendar> calendar;
        int colour = 0;
        MonthEntries entries;
    };
    std::vector<Part> parts;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_show) return {};
    if (QThread::currentThread() == thread() && key != m_shown) {
        m_shown = key;
        trimAround(m_months, m_shown);
        queueAhead();
    }
    if (auto found = m_months.find(key); found != m_months.end()) return found->second;
    for (const Source& s : m_sources) {
        if (s.setting.on && s.calendar) parts.push_back({s.calendar, s.setting.colour, nullptr});
    }
    for (Part& part : parts) {
        // The month the background expands right now is waited for rather than expanded twice.
        m_aheadDone.wait(lock, [&] { return m_busyCalendar != part.calendar.get() || m_busyKey != key; });
        for (const Source& s : m_sources) {
            if (s.calendar != part.calendar) continue;
            if (auto found = s.expanded.find(key); found != s.expanded.end()) part.entries = found->second;
        }
    }
    lock.unlock();

    struct Keyed {
        DayEvent event;
        bool allDay;
        size_t order;
    };
    std::vector<Keyed> keyed;
    std::vector<std::pair<const IcsCalendar*, MonthEntries>> expandedHere;
    for (Part& part : parts) {
        if (!part.entries) {
            part.entries = std::make_shared<const std::vector<IcsDayEntry>>(expandMonth(*part.calendar, key));
            expandedHere.emplace_back(part.calendar.get(), part.entries);
        }
        for (const IcsDayEntry& e : *part.entries)
            keyed.push_back({DayEvent{e.day.day(), e.minute, e.summary, part.colour}, e.allDay, keyed.size()});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.event.day != b.event.day) return a.event.day < b.event.day;
        if (a.allDay != b.allDay) return a.allDay;
        return a.event.minute < b.event.minute;
    });
    std::vector<DayEvent> events;
    events.reserve(keyed.size());
    for (Keyed& k : keyed) events.push_back(std::move(k.event));

    lock.lock();
    for (auto& [calendar, entries] : expandedHere) keepExpanded(calendar, key, std::move(entries));
    // Files read or switched meanwhile cleared the merged months; what was merged from the older
    // ones is not kept.
    bool current = true;
    for (const Part& part : parts) {
        current = current && std::any_of(m_sources.begin(), m_sources.end(), [&](const Source& s) {
                      return s.calendar == part.calendar && s.setting.on && s.setting.colour == part.colour;
                  });
    }
    const size_t on = static_cast<size_t>(std::count_if(m_sources.begin(), m_sources.end(),
                                                        [](const Source& s) { return s.setting.on && s.calendar; }));
    if (current && on == parts.size() && m_show) {
        m_months[key] = events;
        trimAround(m_months, m_shown >= 0 ? m_shown : key);
    }
    return events;
}

}  // namespace tv
