// The appointments of a large calendar (10,000 events, 1,000 of them recurring) in the real main
// window: a month change with the calendar named against the same month change without it, the
// months walked so that every change expands a month not expanded before; and how long naming
// such a file holds the window's thread against the read itself, which runs on a thread of its own.
#include "bench_env.h"

#include "app/app_windows.h"
#include "dialogs/handler_scope.h"
#include "events/event_calendars.h"
#include "events/ics_calendar.h"
#include "render/cal_wrt.h"
#include "render/day_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace tv::bench {
namespace {

constexpr int kEvents = 10000;
constexpr int kRecurring = 1000;
// The months walked: three years, more than the months the window keeps expanded.
constexpr int kFirstYear = 2025;
constexpr int kWalkedMonths = 36;

QByteArray stamp(QDate d, int minutes = -1) {
    QByteArray s = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (minutes >= 0) s += "T" + QByteArray::number(minutes / 60).rightJustified(2, '0') + QByteArray::number(minutes % 60).rightJustified(2, '0') + "00";
    return s;
}

// A calendar such as a phone keeps after some years: events from 2020 to 2029, timed, all-day and
// spanning days, some in another time zone; the recurring ones yearly (birthdays), monthly, weekly
// for a season and daily for some days, a few with exceptions.
QByteArray largeCalendar() {
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//bench//EN\r\n";
    const QDate first(2020, 1, 1);
    for (int i = 0; i < kEvents; ++i) {
        QByteArray e = "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "\r\nDTSTAMP:20240101T000000Z\r\n";
        const QDate day = first.addDays((i * 7919) % 3650);
        if (i < kRecurring) {
            switch (i % 10) {
            case 0: case 1: case 2: case 3:
                e += "DTSTART;VALUE=DATE:" + stamp(day) + "\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:誕生日 " + QByteArray::number(i) + "\r\n";
                break;
            case 4: case 5: case 6:
                e += "DTSTART;TZID=Europe/Berlin:" + stamp(day, 600) + "\r\nDURATION:PT1H\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\nSUMMARY:定例 " +
                     QByteArray::number(i) + "\r\n";
                break;
            case 7: case 8:
                e += "DTSTART:" + stamp(day, 540) + "\r\nDURATION:PT30M\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;UNTIL=" +
                     stamp(day.addDays(180)) + "T000000Z\r\nEXDATE:" + stamp(day.addDays(7), 540) + "\r\nSUMMARY:講座 " +
                     QByteArray::number(i) + "\r\n";
                break;
            default:
                e += "DTSTART:" + stamp(day, 420) + "\r\nRRULE:FREQ=DAILY;COUNT=10\r\nSUMMARY:服薬 " + QByteArray::number(i) + "\r\n";
                break;
            }
        } else if (i % 5 == 0) {
            e += "DTSTART;VALUE=DATE:" + stamp(day) + "\r\nDTEND;VALUE=DATE:" + stamp(day.addDays(1 + i % 4)) + "\r\nSUMMARY:旅行 " +
                 QByteArray::number(i) + "\r\n";
        } else {
            e += "DTSTART:" + stamp(day, (i * 37) % 1440) + "\r\nDTEND:" + stamp(day, std::min(1439, (i * 37) % 1440 + 60)) +
                 "\r\nSUMMARY:予定 " + QByteArray::number(i) + "\r\nDESCRIPTION:場所と持ち物のメモ\r\n";
        }
        ics += e + "END:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

const QByteArray& calendarBytes() {
    static const QByteArray bytes = largeCalendar();
    return bytes;
}

// The window started on a folder of its own showing an empty month, with the large calendar named
// in its settings or not, read before the timing starts.
void BM_MonthChangeCalendar(benchmark::State& state, bool withCalendar) {
    const int before = countingDialogs().count;
    QTemporaryDir dir;
    writeProgramFolder(dir, 1920, 1080, MonthFiles::None);
    if (withCalendar) {
        const QString ics = dir.filePath(QStringLiteral("phone.ics"));
        writeAll(ics, calendarBytes());
        QByteArray ini = readAll(dir.filePath(QStringLiteral("tovimarelsky.ini")));
        ini += "[Events]\r\nShow=1\r\nCount=1\r\nFile1=" + ics.toUtf8() + "\r\nColor1=11694879\r\nUse1=1\r\n";
        writeAll(dir.filePath(QStringLiteral("tovimarelsky.ini")), ini);
    }
    auto windows = std::make_unique<AppWindows>(StartOptions{programFileIn(dir), QDate(kFirstYear, 1, 15)});
    TCalForm& form = windows->main();
    if (form.refused() || !form.startedCleanly()) {
        state.SkipWithError("the window did not start cleanly");
        return;
    }
    form.show();
    if (withCalendar) {
        // The read runs on its own thread; the benchmark waits for it before timing month changes.
        QElapsedTimer waited;
        waited.start();
        while ((!calWrt().Events || calWrt().Events->eventsOfMonth(kFirstYear, 1).empty()) && waited.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!calWrt().Events || calWrt().Events->eventsOfMonth(kFirstYear, 1).empty()) {
            state.SkipWithError("the calendar was not read");
            return;
        }
    }
    QApplication::processEvents();
    int step = 0;
    auto change = [&] {
        step = (step + 1) % kWalkedMonths;
        form.sedYY()->setValue(kFirstYear + step / 12);
        form.cmbMM()->setCurrentIndex(step % 12);
        HandlerScope handler;  // as the window's events run it
        form.btnSelYMClick();
    };
    for (auto _ : state) {
        change();
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (withCalendar && calWrt().Events && calWrt().Events->eventsOfMonth(kFirstYear + step / 12, step % 12 + 1).size() < 100)
        state.SkipWithError("the month shown has fewer events than the calendar holds for it");
    form.close();
    windows.reset();
    QApplication::processEvents();
    failOnMessages(state, before);
}

// Naming the calendar, as the settings dialog's OK does: the time the calling thread is held.
void BM_CalendarNamed(benchmark::State& state) {
    QTemporaryDir dir;
    const QString ics = dir.filePath(QStringLiteral("phone.ics"));
    writeAll(ics, calendarBytes());
    EventSettings settings;
    settings.files = {{ics, 0, true}};
    for (auto _ : state) {
        EventCalendars calendars;
        calendars.setSettings(settings);
        state.PauseTiming();
        calendars.waitForReads();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The read itself (on the reading thread).
void BM_CalendarRead(benchmark::State& state) {
    QTemporaryDir dir;
    const QString ics = dir.filePath(QStringLiteral("phone.ics"));
    writeAll(ics, calendarBytes());
    size_t events = 0;
    for (auto _ : state) events = IcsCalendar::readFile(ics)->eventCount();
    if (events != static_cast<size_t>(kEvents)) state.SkipWithError("not every event was read");
    state.counters["file_mb"] = benchmark::Counter(static_cast<double>(calendarBytes().size()) / 1e6);
}

// One month of the calendar expanded, as a month change not seen before asks for it.
void BM_CalendarMonth(benchmark::State& state) {
    const auto calendar = IcsCalendar::fromText(calendarBytes());
    int step = 0;
    size_t entries = 0;
    for (auto _ : state) {
        step = (step + 1) % kWalkedMonths;
        const QDate first(kFirstYear + step / 12, step % 12 + 1, 1);
        entries += calendar->entriesBetween(first, first.addMonths(1).addDays(-1)).size();
    }
    state.counters["entries_per_month"] = benchmark::Counter(static_cast<double>(entries) / static_cast<double>(state.iterations()));
}

// The same months walked backwards: every month lies before the one expanded last.
void BM_CalendarMonthBack(benchmark::State& state) {
    const auto calendar = IcsCalendar::fromText(calendarBytes());
    int step = 0;
    size_t entries = 0;
    for (auto _ : state) {
        step = (step + kWalkedMonths - 1) % kWalkedMonths;
        const QDate first(kFirstYear + step / 12, step % 12 + 1, 1);
        entries += calendar->entriesBetween(first, first.addMonths(1).addDays(-1)).size();
    }
    state.counters["entries_per_month"] = benchmark::Counter(static_cast<double>(entries) / static_cast<double>(state.iterations()));
}

}  // namespace

void registerEventBenchmarks() {
    benchmark::RegisterBenchmark("month_change_no_calendar/1920x1080", BM_MonthChangeCalendar, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("month_change_calendar/1920x1080", BM_MonthChangeCalendar, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("calendar_named", BM_CalendarNamed)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("calendar_read", BM_CalendarRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("calendar_month", BM_CalendarMonth)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("calendar_month_back", BM_CalendarMonthBack)->Unit(benchmark::kMillisecond);
}

}  // namespace tv::bench
