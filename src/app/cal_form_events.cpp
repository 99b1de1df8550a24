// The main window's part in the appointments of its calendar files: it hands the settings' files to
// the event calendars, shows the month again when a file was read, and names a damaged file in the
// status bar.
#include "app/cal_form.h"

#include "dialogs/handler_scope.h"
#include "events/event_calendars.h"
#include "palette/drawing_state.h"
#include "render/cal_wrt.h"
#include "settings/ini_main.h"

#include <QLabel>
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
        const QString usual = CalPanelVersion->text();
        CalPanelVersion->setText(message + QStringLiteral("    "));
        CalPanelVersion->setToolTip(message);
        QTimer::singleShot(kProblemShownMs, CalPanelVersion, [label = CalPanelVersion, usual] { label->setText(usual); });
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
    if (m_closed || !m_logBound) return;
    // Never under a drag, the typing or another handler: the page is theirs until they end.
    if (gestureInProgress() || textEntryInProgress() || HandlerScope::active()) {
        QTimer::singleShot(kRedrawRetryMs, this, &TCalForm::eventsArrived);
        return;
    }
    redrawFromLog();
    if (!drawing().ScribbleMode) coverScribbles();
}

}  // namespace tv
