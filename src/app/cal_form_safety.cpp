// What keeps the month's scribbles whole whatever else happens: a drag in progress is ended before
// anything else touches the log or the page; a close whose save failed asks first; signals and the
// session's end close in order; the month is saved in the background; a file another copy changed is
// kept aside rather than overwritten.
#include "app/cal_form.h"

#include "app/text_box.h"
#include "app/window_places.h"
#include "app/tool_groups.h"

#include "common/messages.h"
#include "dialogs/dialogs.h"
#include "palette/write_form.h"
#include "settings/ini_main.h"
#include "sync/month_file_watch.h"
#include "palette/drawing_state.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>

namespace tv {

bool TCalForm::gestureInProgress() const { return m_gesture != nullptr || m_textBox->handleDragged(); }

void TCalForm::endGesture() {
    m_textBox->endHandleDrag();
    if (!m_gesture) return;
    // Taken first: whatever the ending does, the drag is over.
    const std::unique_ptr<Gesture> gesture = std::move(m_gesture);
    showChangedPart(gesture->cancel());
    showPaletteGauge();
}

bool TCalForm::confirmQuitUnsaved() {
    if (m_unattended) return true;
    return dialogs().confirm(this,
                             QStringLiteral("この月のかきなぐりデータを保存できませんでした。\r\n"
                                            "このまま終了すると、前回の保存の後にかいたものは失われます。\r\n"
                                            "終了しますか？"),
                             DefaultAnswer::No);
}

void TCalForm::closeUnattended() {
    m_unattended = true;
    setUnattended(true);  // nothing may be shown any more: what would be said goes to standard error
    close();
}

bool TCalForm::commitSession(bool mayAsk) {
    if (m_closed || !m_doc) return true;
    if (HandlerScope::active()) {
        // A handler is half way (a month change waiting in its message, a dialog): the month may be
        // between two states, so nothing is saved now. The session's end goes on; the signal that
        // ends the program then closes it in order once that handler has ended, and the commit
        // runs then too, should the session go on after all.
        HandlerScope::later(this, [this] { commitSessionNow(false); });
        return true;
    }
    HandlerScope scope;
    return commitSessionNow(mayAsk);
}

bool TCalForm::commitSessionNow(bool mayAsk) {
    if (m_closed || !m_doc) return true;
    settleInput();
    const bool saved = saveMonth();
    m_places->store(WindowPlaces::StoreWhen::NormalOnly);
    m_places->storePalette();
    IniMain->SaveSettings();
    if (saved) return true;
    if (!mayAsk) {
        // The session ends whatever happens now: the month goes to a rescue file.
        rescueUnsavedMonth();
        return true;
    }
    return closeWithoutSave();
}

bool TCalForm::saveMonth() {
    if (!m_doc) return false;
    // Saving belongs to a handler: the month and its file are never half way from one to the other.
    Q_ASSERT(HandlerScope::active());
    // Another copy of the program (on another machine sharing the folder) may have written the file
    // since this one loaded it: its objects are merged in, or its version kept beside the file.
    const MonthChange change = m_doc->save();
    sayConflictCopiesTaken(change.conflictCopies);
    if (change.logReplaced) {
        redrawPage();
        showPaletteGauge();
    }
    return change.ok;
}

void TCalForm::followDisk() {
    if (!m_doc) return;
    Q_ASSERT(HandlerScope::active());
    showMonthChange(m_doc->followDisk());
}

void TCalForm::backgroundSaveTick() {
    // Never inside another handler (a month change waiting in its message, a dialog): the month and
    // its file may be half way from one to the other there. The next tick comes soon enough.
    if (m_closed || !m_doc || SkipResize || HandlerScope::active()) return;
    HandlerScope scope;
    const bool busy = gestureInProgress() || m_textBox->typing();
    const MonthChange change = m_doc->idleTick(QDateTime::currentMSecsSinceEpoch(), busy, m_backgroundSaveDelayMs);
    // A merge took the other side's objects into the log: the page shows them.
    showMonthChange(change);
}

namespace {

// MEPOyyyymm.DAT.XXXXXX: the temporary name a save writes first, six letters or digits at its end.
// Checked character by character: a regular expression would be compiled at every start for it.
bool isSaveLeftover(QStringView name) {
    constexpr QStringView head = u"MEPO", middle = u".DAT.";
    if (name.size() != head.size() + 6 + middle.size() + 6) return false;
    if (!name.startsWith(head) || name.mid(head.size() + 6, middle.size()) != middle) return false;
    auto all = [](QStringView part, bool (*ok)(char16_t)) {
        return std::all_of(part.begin(), part.end(), [ok](QChar c) { return ok(c.unicode()); });
    };
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto letterOrDigit = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    return all(name.mid(head.size(), 6), digit) && all(name.last(6), letterOrDigit);
}

}  // namespace

void TCalForm::removeKilledSaveLeftovers() {
    // A save writes MEPOyyyymm.DAT.XXXXXX first and renames it; one killed half way leaves that
    // file. Only names of exactly that form go, never a month file or a file kept aside.
    QDir folder(DataFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (isSaveLeftover(name)) folder.remove(name);
    }
}

}  // namespace tv
