// The main window's side of the month's versions: the 履歴 window opened on the month shown, and a
// version made the month's content again.
#include "app/cal_form.h"

#include "app/history_window.h"
#include "app/page_view.h"
#include "history/versions.h"

#include <QDir>

namespace tv {

void TCalForm::btnHistoryClick() {
    endGesture();
    leaveTextBox();
    if (m_closed || !m_logBound) return;
    // The month as shown is saved first: what the file held until now is then among the versions
    // listed (a clearing or an undo not yet saved in the background leaves it there).
    saveMonth();
    HistoryWindow window(CurrentDataFile, CurrentDate.year(), CurrentDate.month(),
                         QSize(MainImg->clientWidth(), MainImg->clientHeight()), scribbles(), this);
    if (window.exec() != QDialog::Accepted || window.chosenVersion().isEmpty()) return;
    restoreMonthVersion(window.chosenVersion());
}

void TCalForm::restoreMonthVersion(const QString& version) {
    endGesture();
    if (m_closed || !m_logBound) return;
    // Nothing drawn since the last save may be lost: it becomes a version like the rest.
    if (!saveMonth()) return;  // the save said why
    const MonthWrite restored = restoreVersion(CurrentDataFile, version);
    if (!restored.written) {
        dialogs().message(this, MessageIcon::Error,
                          QStringLiteral("この版に戻せませんでした。\r\n%1\r\n(%2)")
                              .arg(QDir::toNativeSeparators(version), restored.error));
        return;
    }
    // The month loaded again from its file, as a month change loads it: the log, what the file is
    // known to hold, and the page. What could be undone belonged to the content replaced.
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    s.setPenWidth(1);
    guarded([&] { composeMonth(); });
    showPaletteGauge();
}

}  // namespace tv
