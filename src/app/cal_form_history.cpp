// The main window's side of the month's versions: the 履歴 window opened on the month shown, and a
// version made the month's content again.
#include "app/cal_form.h"
#include "app/window_places.h"

#include "app/history_window.h"
#include "app/page_view.h"
#include "history/versions.h"

#include <QDir>

namespace tv {

void TCalForm::btnHistoryClick() {
    // The text being typed is committed into the month first: it is then among what is saved.
    settleInput();
    if (m_closed || !m_doc) return;
    // The month as shown is saved first: what the file held until now is then among the versions
    // listed (a clearing or an undo not yet saved in the background leaves it there).
    saveMonth();
    HistoryWindow window(m_doc->dataFile(), m_doc->month().year(), m_doc->month().month(),
                         QSize(MainImg->clientWidth(), MainImg->clientHeight()), scribbles(), this);
    window.adjustSize();
    m_places->placeToolWindow(&window, window.size());
    if (window.exec() != QDialog::Accepted || window.chosenVersion().isEmpty()) return;
    restoreMonthVersion(window.chosenVersion());
}

void TCalForm::restoreMonthVersion(const QString& version) {
    settleInput();
    if (m_closed || !m_doc) return;
    Q_ASSERT(HandlerScope::active());
    QString error;
    const MonthChange change = m_doc->restore(version, &error);
    if (!change.ok && !error.isEmpty()) {
        dialogs().message(this, MessageIcon::Error,
                          QStringLiteral("この版に戻せませんでした。\r\n%1\r\n(%2)").arg(QDir::toNativeSeparators(version), error));
    }
    // The month loaded again from its file, as a month change loads it.
    showMonthChange(change);
}

}  // namespace tv
