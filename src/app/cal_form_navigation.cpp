// The main window's month change and the commands that lead to it: previous and next month, the
// month picker, today's month, clearing the month, and the settings and print dialogs.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "dialogs/dialogs.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "session/session.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>

namespace tv {

void TCalForm::showPaletteGauge() {
    if (m_palette) m_palette->ShowMemory();
}

QString TCalForm::refusedFileName(const QString& dataFile) {
    // A name the program never reads back as a month: MEPOyyyymm.DAT.refused, .refused2, ...
    QString name = dataFile + QStringLiteral(".refused");
    for (int n = 2; QFileInfo::exists(name); ++n) name = dataFile + QStringLiteral(".refused") + QString::number(n);
    return name;
}

std::optional<FileContents> TCalForm::loadMonthFile() {
    if (!QFileInfo::exists(CurrentDataFile)) return std::nullopt;
    FileContents read;
    const LoadResult result = LoadScribbleLog(CurrentDataFile, &read);
    if (result == LoadResult::Loaded) return read;
    // The log now holds only its header and would replace the file at the next save. The refused file
    // is kept under another name first, so nothing the user wrote is lost.
    QFile::rename(CurrentDataFile, refusedFileName(CurrentDataFile));
    return std::nullopt;
}

void TCalForm::composeParts(unsigned parts) {
    MonthPage request;
    request.year = CurrentDate.year();
    request.month = CurrentDate.month();
    request.page = QRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    request.target = PageTarget::Screen;
    request.scribbles = scribbles();
    request.cleanPage = &PageBitmap;
    Surface& s = MainImg->surface();
    ReplayResult found;
    const bool replays = (parts & static_cast<unsigned>(PagePart::Scribbles)) != 0;
    try {
        DrawMonthPage(s, request, parts, found);
    } catch (...) {
        if (replays) CountScribbleLog(found);
        s.setPen({0, 1, PenMode::Copy});
        throw;
    }
    if (replays) CountScribbleLog(found);
    s.setPen({0, 1, PenMode::Copy});
}

PageScribbles TCalForm::scribbles() const { return m_session ? m_session->scribbles() : PageScribbles{}; }

void TCalForm::drawMonthPage(unsigned parts) { composeParts(parts); }

void TCalForm::composeMonth() {
    // The month's file first, then the page with its scribbles. The log always belongs to the month
    // shown, even when drawing fails half way; the error is reported by the caller.
    ResetScribbleLog();
    CurrentDataFile = MonthDataFile(DataFolder, CurrentDate.year(), CurrentDate.month());
    const std::optional<FileContents> loaded = loadMonthFile();
    rememberMonthFile(loaded);
    const auto show = qScopeGuard([this] { MainImg->showChanged(); });
    composeParts(kWholePage);
}

void TCalForm::redrawFromLog() {
    // Draws the month shown from the log in memory, without saving or loading.
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    guarded([&] { composeParts(kWholePage); });
    MainImg->showChanged();
}

void TCalForm::btnSelYMClick() {
    endGesture();
    if (m_closed || !m_logBound) return;
    pnlPickYM->hide();
    sedYY->interpretText();  // a typed year counts, brought into 1950..2099
    const QDate target(sedYY->value(), std::max(cmbMM->currentIndex(), 0) + 1, 1);
    if (!saveMonth()) {
        // The month could not be saved (the messages were shown). Its scribbles stay in memory: the
        // window stays on that month, redrawn at the current size, so the user can try again later.
        sedYY->setValue(CurrentDate.year());
        cmbMM->setCurrentIndex(CurrentDate.month() - 1);
        redrawFromLog();
        showPaletteGauge();
        return;
    }
    // A redraw of the month shown (a resize, the settings) keeps what can be redone; another month ends it.
    std::vector<ScribbleLines> undone;
    if (target.year() == CurrentDate.year() && target.month() == CurrentDate.month()) undone = std::move(gml().Undone);
    CurrentDate = target;
    if (!MainImg->bitmapFits()) MainImg->resizeBitmap();
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    s.setPenWidth(1);
    guarded([&] { composeMonth(); });
    if (!undone.empty()) gml().Undone = std::move(undone);
    showPaletteGauge();
}

void TCalForm::btnPrevClick(QObject* sender) {
    int year = CurrentDate.year(), month = CurrentDate.month();
    if (sender == btnPrev) {
        if (--month == 0) { --year; month = 12; }
    } else {
        if (++month == 13) { ++year; month = 1; }
    }
    sedYY->setValue(year);  // clamped to 1950..2099
    cmbMM->setCurrentIndex(month - 1);
    btnSelYMClick();
}

void TCalForm::btnCalChgClick() { pnlPickYM->setVisible(!pnlPickYM->isVisible()); }

void TCalForm::btnNowClick() {
    const QDate now = today();
    sedYY->setValue(now.year());
    cmbMM->setCurrentIndex(now.month() - 1);
    btnSelYMClick();
}

void TCalForm::NClearClick() {
    endGesture();
    if (!dialogs().confirm(this, QStringLiteral("当月分のかきなぐりデータを全て消去します。よろしいですか？"))) return;
    ResetScribbleLog();
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    guarded([&] { composeParts(static_cast<unsigned>(PagePart::FirstPass)); });
    MainImg->showChanged();
}

void TCalForm::btnPropertyClick() {
    endGesture();
    TPropertyForm* form = m_propertyForm ? m_propertyForm() : nullptr;
    if (!form) return;
    storePlace(StoreWhen::AnyState);
    form->LoadFromSettings();
    if (form->exec() != QDialog::Accepted) return;
    applyPlace();
    btnSelYMClick();
}

void TCalForm::btnPrintClick() {
    endGesture();
    if (TPrtsetForm* form = m_printForm ? m_printForm() : nullptr) form->exec();
}

}  // namespace tv
