// The main window's month change and the commands that lead to it: previous and next month, the
// month picker, today's month, clearing the month, and the settings and print dialogs.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "app/month_picker.h"
#include "app/window_places.h"
#include "dialogs/dialogs.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "session/session.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"
#include "sync/month_file_watch.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace tv {

QFrame* TCalForm::pnlPickYM() { return m_picker->panel(); }
QSpinBox* TCalForm::sedYY() { return m_picker->year(); }
QComboBox* TCalForm::cmbMM() { return m_picker->month(); }
QPushButton* TCalForm::btnSelYM() { return m_picker->chooseButton(); }
QPushButton* TCalForm::btnNow() { return m_picker->todayButton(); }

void TCalForm::setPickedMonth(int year, int month) { m_picker->setPicked(year, month); }

QDate TCalForm::pickedMonth() { return m_picker->picked(); }

void TCalForm::showPaletteGauge() {
    if (m_palette) m_palette->ShowMemory();
}

void TCalForm::btnSelYMClick() {
    endGesture();
    if (m_closed || !m_doc) return;
    Q_ASSERT(HandlerScope::active());
    m_picker->hide();
    const QDate target = pickedMonth();
    // The text being typed is this month's: committed here before the month goes.
    settleInput();
    m_doc->readAhead(target, QRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight()));
    if (!MainImg->bitmapFits()) MainImg->resizeBitmap();
    const MonthChange change = m_doc->show(target);
    if (!change.ok) {
        // The month could not be saved (the messages were shown). Its scribbles stay in memory: the
        // window stays on that month, redrawn at the current size, so the user can try again later.
        setPickedMonth(m_doc->month().year(), m_doc->month().month());
        redrawPage();
        showPaletteGauge();
        return;
    }
    showMonthChange(change);
    updatePageCursor();  // the eraser's square follows the page's size
}

void TCalForm::btnPrevClick(QObject* sender) {
    int year = m_doc ? m_doc->month().year() : today().year(), month = m_doc ? m_doc->month().month() : today().month();
    if (sender == btnPrev) {
        if (--month == 0) { --year; month = 12; }
    } else {
        if (++month == 13) { ++year; month = 1; }
    }
    setPickedMonth(year, month);
    btnSelYMClick();
}

void TCalForm::btnCalChgClick() {
    pnlPickYM()->setVisible(!pnlPickYM()->isVisible());
    if (!pnlPickYM()->isVisible()) return;
    // The year is typed at once; Enter then shows the month, Escape closes the picker.
    sedYY()->setFocus(Qt::OtherFocusReason);
    sedYY()->selectAll();
}

void TCalForm::btnNowClick() {
    const QDate now = today();
    setPickedMonth(now.year(), now.month());
    btnSelYMClick();
}

void TCalForm::NClearClick() {
    endGesture();
    // Enter answers No: a month's scribbles are not cleared by a key pressed in passing.
    if (!dialogs().confirm(this, QStringLiteral("当月分のかきなぐりデータを全て消去します。よろしいですか？"),
                           DefaultAnswer::No))
        return;
    if (!m_doc) return;
    // The clearing can be undone and redone like an object until the month changes.
    m_doc->clear();
    redrawPage();
    showPaletteGauge();
}

void TCalForm::btnPropertyClick() {
    endGesture();
    TPropertyForm* form = m_propertyForm ? m_propertyForm() : nullptr;
    if (!form) return;
    m_places->store(WindowPlaces::StoreWhen::AnyState);
    form->LoadFromSettings();
    form->setTextsExport([this](QWidget* parent, QDate from, QDate to) { exportTextsAsIcs(parent, from, to); }, currentDate());
    if (form->exec() != QDialog::Accepted) return;
    applyPlace();
    applyEventSettings();
    btnSelYMClick();
    refreshYearView();
}

void TCalForm::btnPrintClick() {
    endGesture();
    if (TPrtsetForm* form = m_printForm ? m_printForm() : nullptr) form->exec();
}

}  // namespace tv
