#include "events/event_calendars.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace tv {
namespace {

// Months kept expanded; a few around the one shown are enough for paging back and forth.
constexpr size_t kMonthsKept = 24;
constexpr int kDefaultCheckInterval = 3000;

}  // namespace

EventCalendars::EventCalendars(QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(1);  // one file after another: reading is not urgent, the page is
    m_timer.setInterval(kDefaultCheckInterval);
    connect(&m_timer, &QTimer::timeout, this, &EventCalendars::checkFiles);
}

EventCalendars::~EventCalendars() {
    m_timer.stop();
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
        finishRead(path, generation, stamp, IcsCalendar::readFile(path, zone));
        return;
    }
    QPointer<EventCalendars> self(this);
    m_pool.start([self, this, path, generation, stamp, zone] {
        std::shared_ptr<const IcsCalendar> calendar = IcsCalendar::readFile(path, zone);
        // Handed to the thread this object lives on; dropped when the object is gone by then.
        QMetaObject::invokeMethod(
            this, [self, this, path, generation, stamp, calendar] {
                if (self) finishRead(path, generation, stamp, calendar);
            },
            Qt::QueuedConnection);
    });
}

void EventCalendars::finishRead(const QString& path, quint64 generation, const Stamp& stamp,
                                std::shared_ptr<const IcsCalendar> calendar) {
    QString report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation != m_generation) return;  // the list changed meanwhile; a new read is under way
        auto s = std::find_if(m_sources.begin(), m_sources.end(),
                              [&](const Source& o) { return o.setting.path == path; });
        if (s == m_sources.end()) return;
        s->readPending = false;
        s->calendar = std::move(calendar);
        s->stamp = stamp;
        m_months.clear();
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

std::vector<DayEvent> EventCalendars::eventsOfMonth(int year, int month) const {
    if (month < 1 || month > 12) return {};
    const int key = year * 12 + month - 1;
    std::vector<std::pair<std::shared_ptr<const IcsCalendar>, int>> calendars;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_show) return {};
        if (auto found = m_months.find(key); found != m_months.end()) return found->second;
        for (const Source& s : m_sources) {
            if (s.setting.on && s.calendar) calendars.emplace_back(s.calendar, s.setting.colour);
        }
    }
    const QDate first(year, month, 1);
    const QDate last = first.addMonths(1).addDays(-1);
    struct Keyed {
        DayEvent event;
        bool allDay;
        size_t order;
    };
    std::vector<Keyed> keyed;
    for (const auto& [calendar, colour] : calendars) {
        for (IcsDayEntry& e : calendar->entriesBetween(first, last)) {
            keyed.push_back({DayEvent{e.day.day(), e.minute, std::move(e.summary), colour}, e.allDay, keyed.size()});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.event.day != b.event.day) return a.event.day < b.event.day;
        if (a.allDay != b.allDay) return a.allDay;
        return a.event.minute < b.event.minute;
    });
    std::vector<DayEvent> events;
    events.reserve(keyed.size());
    for (Keyed& k : keyed) events.push_back(std::move(k.event));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Files read meanwhile cleared the cache; what was expanded from the older ones is not kept.
        bool current = true;
        for (const auto& [calendar, colour] : calendars) {
            current = current && std::any_of(m_sources.begin(), m_sources.end(),
                                             [&](const Source& s) { return s.calendar == calendar; });
        }
        if (current) {
            if (m_months.size() >= kMonthsKept) m_months.clear();
            m_months[key] = events;
        }
    }
    return events;
}

}  // namespace tv
