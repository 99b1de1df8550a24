// What keeps the month's scribbles whole whatever else happens: a drag in progress is ended before
// anything else touches the log or the page; a close whose save failed asks first; signals and the
// session's end close in order; the month is saved in the background; a file another copy changed is
// kept aside rather than overwritten.
#include "app/cal_form.h"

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

void TCalForm::endGesture() {
    if (HandleMode != -1) {
        // A handle drag ends as its release would: the handles come back around the box.
        HandleMode = -1;
        if (m_inputMemo && m_inputMemo->isVisible()) placeHandles();
    }
    if (!MouseHeld) return;
    MouseHeld = false;
    switch (toolGroup(m_gestureTool)) {
    case ToolGroup::Stroke:
        // Finished where it is, as a release at the last reported position would finish it.
        showChangedPart(strokeRelease(m_lastPointer.x(), m_lastPointer.y()));
        break;
    case ToolGroup::Shape: showChangedPart(shapeCancel()); break;
    case ToolGroup::Stamp: showChangedPart(stampCancel()); break;
    case ToolGroup::Text:
        // The box stays where the drag left it, with its handles, ready for typing.
        showChangedPart(textRelease(m_lastPointer.x(), m_lastPointer.y()));
        break;
    case ToolGroup::None: break;
    }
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
    if (m_closed || !m_logBound) return true;
    endGesture();
    leaveTextBox();
    const bool saved = saveMonth();
    storePlace(StoreWhen::NormalOnly);
    if (m_palette) {
        IniMain->SetFormTop2(m_palette->y());
        IniMain->SetFormLeft2(m_palette->x());
    }
    IniMain->SaveSettings();
    if (saved) return true;
    if (!mayAsk) {
        // The session ends whatever happens now: the month goes to a rescue file.
        rescueUnsavedMonth();
        return true;
    }
    return closeWithoutSave();
}

void TCalForm::rememberMonthFile(const std::optional<FileContents>& loaded) {
    m_known = knownAfterLoad(CurrentDataFile, loaded);
    if (m_watch) m_watch->setFile(CurrentDataFile);
    m_diskChanged = false;
    // Lines just loaded are taken to be what the file holds (a file without CR LF line ends is not,
    // and is written once more after a change that was undone again).
    m_savedLog = loaded ? *loaded : ScribbleLogContents();
    m_savedRevision = m_lastSeenRevision = gml().Revision;
}

void TCalForm::rememberSaved() {
    m_savedLog = ScribbleLogContents();
    m_savedRevision = m_lastSeenRevision = gml().Revision;
}

bool TCalForm::saveMonth() {
    // Another copy of the program (on another machine sharing the folder) may have written the file
    // since this one loaded it: its objects are merged in, or its version kept beside the file.
    const MonthSync sync = syncMonthFile(CurrentDataFile, m_known, SyncStep::Save);
    // A failure was said by the save itself: the background saves try again quietly until one succeeds.
    m_backgroundSaveFailed = !sync.ok;
    if (sync.ok) rememberSaved();
    return sync.ok;
}

void TCalForm::followDisk() {
    const MonthSync sync = syncMonthFile(CurrentDataFile, m_known, SyncStep::FollowDisk);
    if (!sync.changedElsewhere) return;
    if (sync.ok) rememberSaved();
    if (!sync.logReplaced) return;
    redrawFromLog();
    if (!drawing().ScribbleMode) coverScribbles();
    showPaletteGauge();
}

bool TCalForm::textEntryInProgress() const {
    return m_inputMemo && m_inputMemo->isVisible() && focusWidget() == m_inputMemo &&
           !m_inputMemo->toPlainText().isEmpty();
}

void TCalForm::backgroundSaveTick() {
    // Never inside another handler (a month change waiting in its message, a dialog): the month and
    // its file may be half way from one to the other there. The next tick comes soon enough.
    if (m_closed || !m_logBound || SkipResize || HandlerScope::active()) return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Nothing is written while drawing or typing; the rest starts again when they end.
    if (gestureInProgress() || textEntryInProgress()) {
        m_lastChangeMs = now;
        return;
    }
    if (m_diskChanged) {
        // Another copy wrote the month shown: its objects are taken in (merged with any here).
        m_diskChanged = false;
        HandlerScope scope;
        followDisk();
        return;
    }
    const quint64 revision = gml().Revision;
    if (revision == m_savedRevision) {
        m_lastSeenRevision = revision;
        return;
    }
    if (revision != m_lastSeenRevision) {
        m_lastSeenRevision = revision;
        m_lastChangeMs = now;
        return;
    }
    if (now - m_lastChangeMs < m_backgroundSaveDelayMs) return;
    // Changed and changed back (a stroke drawn and undone): there is nothing new to write.
    if (ScribbleLogContents() == m_savedLog) {
        m_savedRevision = revision;
        return;
    }
    HandlerScope scope;
    const quint64 before = gml().Revision;
    bool saved = false;
    if (m_backgroundSaveFailed) {
        // Reported once already (by this or a month change's save): tried again quietly until a
        // save succeeds.
        const MessageHandler shown = setMessageHandler([](MessageIcon, const QString&) {});
        saved = saveMonth();
        setMessageHandler(shown);
    } else {
        saved = saveMonth();
    }
    if (!saved) m_lastChangeMs = now;  // the next try after another rest
    // A merge took the other side's objects into the log: the page shows them.
    if (saved && gml().Revision != before) {
        redrawFromLog();
        if (!drawing().ScribbleMode) coverScribbles();
        showPaletteGauge();
    }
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
