/*
 * Keeps calendar files parsed and their months expanded, with one mutex between the object's own
 * thread and a single worker. setSettings and checkFiles ask for reads; the worker parses each
 * file and posts it back, and finishRead installs it and clears the merged months. eventsOfMonth
 * merges the files' months into sorted day events and records the month shown, which steers what
 * the worker expands next. The generation number tells reads for the current list from those for
 * an older one.
 */
#include "events/event_calendars.h"

#include <QFileInfo>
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

// A key is year * 12 + month - 1, so stepping over a year's end is plain addition: March 2024 is
// 24290, which gives back 24290 / 12 = 2024 and 24290 % 12 + 1 = 3.
QDate firstDayOf(int key) { return QDate(key / 12, key % 12 + 1, 1); }

std::vector<IcsDayEntry> expandMonth(const IcsCalendar& calendar, int key) {
    const QDate first = firstDayOf(key);
    return calendar.entriesBetween(first, first.addMonths(1).addDays(-1));
}

// The map is sorted by key, so the farthest month is at one of its ends. With keys 88 to 112
// around 100, both ends are 12 away and the tie drops 88. A month just stored can itself be the
// one dropped.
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
    m_timer.setInterval(kDefaultCheckInterval);
    connect(&m_timer, &QTimer::timeout, this, &EventCalendars::checkFiles);
}

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. The join comes before any member is destroyed, since the worker uses them to
// its end.
EventCalendars::~EventCalendars() {
    m_timer.stop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;  // a read under way ends first; the expansion ahead after its month
    }
    m_workChanged.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

// A missing file, or a directory, keeps the default stamp, so two looks at an absent file compare
// equal while its appearing or vanishing counts as a change.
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

// Files are matched to the old list by path. A changed zone carries nothing over, because the zone
// goes into the parsing. A kept calendar keeps its old stamp too, so if a newer read of it is
// dropped here, the next checkFiles still sees the difference and asks again.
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
        // Merged months depend on colours and switches, so they go even when each file's own
        // expanded months stay.
        m_months.clear();
        queueAhead();
    }
    // isIdle takes the mutex itself, and std::mutex is not recursive, so this has to come after
    // the block above.
    if (isIdle()) {
        m_timer.stop();
        return;
    }
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].setting.on && !m_sources[i].calendar) startRead(i, reading == Reading::Background);
    }
    if (m_timer.interval() > 0 && reading == Reading::Background) m_timer.start();
}

// The interval is stored even when it is 0 or nothing is on; setSettings looks at it later to
// decide whether to start the timer.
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

// A read counts as done here once the worker has put it in m_finished. It is installed only when
// the event loop runs takeFinishedReads, which may queue another expansion.
void EventCalendars::waitForReads() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_aheadDone.wait(lock, [&] { return m_stopping || (m_reads.empty() && !m_reading && !m_aheadQueued); });
}

void EventCalendars::checkFiles() {
    if (isIdle()) return;
    for (size_t i = 0; i < m_sources.size(); ++i) {
        Source& s = m_sources[i];
        if (!s.setting.on || s.readPending) continue;
        // A file never read has the same default stamp as a missing one, so the calendar is tested
        // as well; otherwise a missing file would not get its first read.
        if (stampOf(s.setting.path) != s.stamp || !s.calendar) startRead(i, true);
    }
}

void EventCalendars::startRead(size_t index, bool background) {
    Read read;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Source& s = m_sources[index];
        s.readPending = true;
        read.path = s.setting.path;
        read.generation = m_generation;
        read.zone = m_localZone;
    }
    // Taken before the file is read: if it changes during the read, the older stamp differs at the
    // next check and the file is read again. Taken afterwards, the stamp would hide that change.
    read.stamp = stampOf(read.path);
    if (!background) {
        read.calendar = IcsCalendar::readFile(read.path, read.zone);
        finishRead(std::move(read));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reads.push_back(std::move(read));
        startWorker();
    }
    m_workChanged.notify_all();
}

// The thread stays joinable until the destructor joins it, so at most one is ever started. It
// first waits for the mutex its starter holds.
void EventCalendars::startWorker() const {
    // The thread works on this object's state under the lock, whichever of its members asked first.
    if (!m_worker.joinable() && !m_stopping) m_worker = std::thread(&EventCalendars::work, const_cast<EventCalendars*>(this));
}

// The lock is given up while a file is parsed or a month expanded, so the other threads can go on
// meanwhile. Reads go before expansion, whose results a new read would replace.
void EventCalendars::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (!m_reads.empty()) {
            Read read = std::move(m_reads.front());
            m_reads.pop_front();
            // Set under the same lock as the pop, so that waitForReads cannot find the queue empty
            // and no read running in between.
            m_reading = true;
            lock.unlock();
            read.calendar = IcsCalendar::readFile(read.path, read.zone);
            lock.lock();
            // The months around the one shown, expanded here, so that the page drawn again with
            // the file's new content finds them ready.
            const int shown = read.generation == m_generation ? m_shown : -1;
            lock.unlock();
            // This is -1 for an outdated read, which finishRead will drop, and before any month
            // was asked for. With 24290 shown, keys 24288 to 24292 are expanded.
            if (shown >= 0) {
                for (int offset : kAhead)
                    read.expanded[shown + offset] =
                        std::make_shared<const std::vector<IcsDayEntry>>(expandMonth(*read.calendar, shown + offset));
            }
            lock.lock();
            m_finished.push_back(std::move(read));
            m_reading = false;
            // Taken over on this object's thread (the object outlives this thread: its end joins it).
            QMetaObject::invokeMethod(this, "takeFinishedReads", Qt::QueuedConnection);
            m_aheadDone.notify_all();
            continue;
        }
        if (m_aheadQueued) {
            expandAhead(lock);
            m_aheadDone.notify_all();
            continue;
        }
        m_workChanged.wait(lock, [&] { return m_stopping || !m_reads.empty() || m_aheadQueued; });
    }
}

void EventCalendars::takeFinishedReads() {
    std::vector<Read> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Takes all that is finished at once; a later queued call may then find the list empty and
        // do nothing.
        finished.swap(m_finished);
    }
    for (Read& read : finished) finishRead(std::move(read));
}

void EventCalendars::finishRead(Read read) {
    QString report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (read.generation != m_generation) return;  // the list changed meanwhile; a new read is under way
        auto s = std::find_if(m_sources.begin(), m_sources.end(),
                              [&](const Source& o) { return o.setting.path == read.path; });
        if (s == m_sources.end()) return;
        s->readPending = false;
        s->calendar = std::move(read.calendar);
        s->expanded = std::move(read.expanded);
        s->stamp = read.stamp;
        m_months.clear();
        queueAhead();
        const IcsProblems& problems = s->calendar->problems();
        const QString message = problems.any() ? problems.message(read.path) : QString();
        // Named once: the same message again (a file read again, still damaged) says nothing new.
        if (message != s->reported) {
            // A read without problems clears the stored message, so the same damage coming back
            // later is reported again.
            s->reported = message;
            report = message;
        }
    }
    // Emitted after the lock is released, because a directly connected slot may call
    // eventsOfMonth, which locks the same mutex.
    if (!report.isEmpty()) emit problemFound(report);
    emit eventsChanged();
}

void EventCalendars::queueAhead() const {
    // One request is enough: the expansion under way looks at m_shown again at each turn and so
    // follows a month change by itself.
    if (m_aheadQueued || m_stopping || m_shown < 0 || !m_show) return;
    m_aheadQueued = true;
    startWorker();
    m_workChanged.notify_all();
}

void EventCalendars::expandAhead(std::unique_lock<std::mutex>& lock) const {
    while (!m_stopping && m_show && m_shown >= 0 && m_reads.empty()) {
        // The first month around the one shown (asked for again at every turn: it changes as the
        // user pages) that a file on lacks.
        std::shared_ptr<const IcsCalendar> calendar;
        int key = 0;
        // Offsets are the outer loop, so the shown month is done for every file before the next
        // month for any. The loop ends only if these five months survive trimming, so kMonthsKept
        // must not be less than the number of offsets.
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
        if (!calendar) {
            m_aheadQueued = false;
            return;
        }
        // Lets eventsOfMonth see which month is in work and wait for it. The local shared pointer
        // keeps the calendar alive if its source is replaced while the lock is open.
        m_busyCalendar = calendar.get();
        m_busyKey = key;
        lock.unlock();
        auto entries = std::make_shared<const std::vector<IcsDayEntry>>(expandMonth(*calendar, key));
        lock.lock();
        m_busyCalendar = nullptr;
        keepExpanded(calendar.get(), key, std::move(entries));
        m_aheadDone.notify_all();
    }
    // Stopped, the layer off, or a read asked for: the read goes first, the expansion after it.
    if (m_stopping || !m_show || m_shown < 0) m_aheadQueued = false;
}

// The pointer is only compared, never followed. The caller must still own the calendar, or a new
// one at the same address could be mistaken for it.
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
    // A file that is on but not read yet does not count against the month.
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
    // Only the object's own thread moves the shown month; a call from another thread gets its
    // events without redirecting the expansion. This comes before the lookup, so a month already
    // merged moves it too.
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
        // The wait gives up the lock, so m_sources may be another list by now; the calendar is
        // searched for anew instead of keeping an index or iterator.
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
    // Within a day, all-day events come first, then the rest by minute: 540 before 630. Equal ones
    // keep the order of the files in the settings, as the sort is stable.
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
    // Catches files that joined meanwhile: if two were merged and a third has been read since, 3
    // differs from 2 and the result is returned but not kept.
    const size_t on = static_cast<size_t>(std::count_if(m_sources.begin(), m_sources.end(),
                                                        [](const Source& s) { return s.setting.on && s.calendar; }));
    if (current && on == parts.size() && m_show) {
        m_months[key] = events;
        trimAround(m_months, m_shown >= 0 ? m_shown : key);
    }
    return events;
}

}  // namespace tv
