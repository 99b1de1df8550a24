// The main window's part in the appointments of its calendar files: it hands the settings' files to
// the event calendars, shows the month again when a file was read, and names a damaged file in the
// status bar.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "app/status_bar.h"
#include "app/text_box.h"
#include "dialogs/dialogs.h"
#include "dialogs/handler_scope.h"
#include "events/event_calendars.h"
#include "events/texts_ics.h"
#include "palette/drawing_state.h"
#include "render/cal_wrt.h"
#include "settings/ini_main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>

namespace tv {
namespace {

// A redraw waits this long for a drag, the typing or a dialog to end.
constexpr int kRedrawRetryMs = 500;
constexpr int kProblemShownMs = 30000;

}  // namespace

void TCalForm::startEventCalendars() {
    m_events = new EventCalendars(this);
    connect(m_events, &EventCalendars::eventsChanged, this, &TCalForm::eventsArrived);
    connect(m_events, &EventCalendars::problemFound, this, [this](const QString& message) {
        m_status->say(message, kProblemShownMs, message);
    });
    applyEventSettings();
}

void TCalForm::applyEventSettings() {
    if (!m_events || !IniMain) return;
    m_events->setSettings(IniMain->Events);
    // With no file to show the renderer is not asked at all: the page stays as it always was.
    calWrt().Events = m_events->isIdle() ? nullptr : m_events;
}

void TCalForm::eventsArrived() {
    if (m_closed || !m_doc) return;
    // Never under a drag, the typing or another handler: the page is theirs until they end.
    if (gestureInProgress() || m_textBox->typing() || HandlerScope::active()) {
        QTimer::singleShot(kRedrawRetryMs, this, &TCalForm::eventsArrived);
        return;
    }
    HandlerScope scope;
    redrawPage();
}

void TCalForm::exportTextsAsIcs(QWidget* parent, QDate from, QDate to) {
    if (!IniMain || !m_doc) return;
    const QString start = QDir::homePath() + QStringLiteral("/tovimarelsky-%1.ics").arg(from.toString(QStringLiteral("yyyyMM")));
    const std::optional<QString> file = dialogs().chooseSaveFile(
        parent, QStringLiteral("予定表ファイルに書き出す"), start, QStringLiteral("iCalendar ファイル (*.ics)"));
    if (!file) return;
    // The days are told on the page as the window shows it now.
    const PageLayout layout = pageLayoutOf(*IniMain, QSize(MainImg->clientWidth(), MainImg->clientHeight()));
    std::vector<DayText> texts;
    QStringList unread;
    for (QDate month = from; month <= to; month = month.addMonths(1)) {
        std::vector<DayText> found;
        if (m_doc->isShown(month)) {
            found = dayTextsOfMonth(m_doc->lines(), month.year(), month.month(), layout);  // as it is now, saved or not
        } else {
            const QString path = MonthDataFile(DataFolder, month.year(), month.month());
            if (!QFileInfo(path).isFile()) continue;
            QFile in(path);
            ScribbleLines lines;
            if (in.open(QIODevice::ReadOnly)) lines.assignText(in.readAll().toStdString());
            if (lines.size() < 2 || lines[1] != "#2") {
                unread << QDir::toNativeSeparators(path);
                continue;
            }
            found = dayTextsOfMonth(lines, month.year(), month.month(), layout);
        }
        texts.insert(texts.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    QSaveFile out(*file);
    if (!out.open(QIODevice::WriteOnly) || out.write(dayTextsAsIcs(texts, QDateTime::currentDateTimeUtc())) < 0 || !out.commit()) {
        dialogs().message(parent, MessageIcon::Warning,
                          QStringLiteral("書き込めません\r%1\r%2").arg(QDir::toNativeSeparators(*file), out.errorString()));
        return;
    }
    QString done = QStringLiteral("%1 件の予定を書き出しました\r%2").arg(texts.size()).arg(QDir::toNativeSeparators(*file));
    if (!unread.isEmpty()) done += QStringLiteral("\r\r読めなかった月のファイル:\r") + unread.join(QStringLiteral("\r"));
    dialogs().message(parent, unread.isEmpty() ? MessageIcon::Information : MessageIcon::Warning, done);
}

}  // namespace tv
