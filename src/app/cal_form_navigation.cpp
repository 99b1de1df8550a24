// The main window's month change and the commands that lead to it: previous and next month, the
// month picker, today's month, clearing the month, and the settings and print dialogs.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "app/year_spin_box.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

namespace tv {

TCalForm::MonthPicker& TCalForm::monthPicker() {
    if (m_picker.panel) return m_picker;
    auto* panel = new QFrame(TopRPanel);
    panel->setObjectName(QStringLiteral("pnlPickYM"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->hide();
    auto* pick = new QHBoxLayout(panel);
    pick->setContentsMargins(2, 0, 2, 0);
    pick->setSpacing(3);
    QFont big = font();
    big.setPixelSize(16);
    auto* year = new YearSpinBox(panel);
    year->setObjectName(QStringLiteral("sedYY"));
    year->setRange(1950, 2099);
    year->setFont(big);
    year->setFixedWidth(68);
    auto* month = new QComboBox(panel);
    month->setObjectName(QStringLiteral("cmbMM"));
    month->setFont(big);
    for (int m = 1; m <= 12; ++m) month->addItem(QString::number(m));
    auto* choose = new QPushButton(QStringLiteral("決定"), panel);
    choose->setObjectName(QStringLiteral("btnSelYM"));
    auto* today = new QPushButton(QStringLiteral("本日へ移動"), panel);
    today->setObjectName(QStringLiteral("btnNow"));
    today->setToolTip(QStringLiteral("本日へ移動 [Home]"));
    pick->addWidget(year);
    pick->addWidget(new QLabel(QStringLiteral("年"), panel));
    pick->addWidget(month);
    pick->addWidget(new QLabel(QStringLiteral("月"), panel));
    pick->addWidget(choose);
    pick->addWidget(today);
    // In the button bar right after the button that shows it.
    auto* bar = static_cast<QBoxLayout*>(TopRPanel->layout());
    bar->insertWidget(bar->indexOf(btnCalChg) + 1, panel);
    connect(choose, &QPushButton::clicked, this, [this] { oneAtATime([this] { btnSelYMClick(); }); });
    connect(today, &QPushButton::clicked, this, [this] { oneAtATime([this] { btnNowClick(); }); });
    watchKeysOf(panel);
    m_picker = MonthPicker{panel, year, month, choose, today};
    if (m_pickedMonth.isValid()) {
        year->setValue(m_pickedMonth.year());
        month->setCurrentIndex(m_pickedMonth.month() - 1);
    }
    return m_picker;
}

void TCalForm::setPickedMonth(int year, int month) {
    if (m_picker.panel) {
        m_picker.year->setValue(year);  // clamped to 1950..2099
        m_picker.month->setCurrentIndex(month - 1);
        return;
    }
    m_pickedMonth = QDate(std::clamp(year, 1950, 2099), month, 1);
}

QDate TCalForm::pickedMonth() {
    if (!m_picker.panel) return m_pickedMonth;
    m_picker.year->interpretText();  // a typed year counts, brought into 1950..2099
    return QDate(m_picker.year->value(), std::max(m_picker.month->currentIndex(), 0) + 1, 1);
}

void TCalForm::showPaletteGauge() {
    if (m_palette) m_palette->ShowMemory();
}

QString TCalForm::refusedFileName(const QString& dataFile) {
    // A name the program never reads back as a month: MEPOyyyymm.DAT.refused, .refused2, ...
    QString name = dataFile + QStringLiteral(".refused");
    for (int n = 2; QFileInfo::exists(name); ++n) name = dataFile + QStringLiteral(".refused") + QString::number(n);
    return name;
}

void TCalForm::readMonthAhead(QDate month) {
    m_readAhead.reset();
    // A file of a few objects is read in less time than a thread takes to start.
    constexpr qint64 kReadAheadBytes = 32 * 1024;
    if (month.year() == CurrentDate.year() && month.month() == CurrentDate.month()) return;  // saved first
    const QString path = MonthDataFile(DataFolder, month.year(), month.month());
    const QFileInfo file(path);
    if (!file.isFile() || file.size() < kReadAheadBytes) return;
    m_readAhead = MonthReadAhead::start(path, QRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight()));
}

std::optional<FileContents> TCalForm::loadMonthFile() {
    // A file read ahead is taken when it is this one; otherwise, or when the reading failed other
    // than by the file's fault, the file is read now.
    std::optional<MonthFileRead> ahead;
    if (m_readAhead && m_readAhead->path() == CurrentDataFile) ahead = m_readAhead->takeFile();
    if (!QFileInfo::exists(CurrentDataFile)) {
        m_readAhead.reset();
        return std::nullopt;
    }
    FileContents read;
    const LoadResult result = ahead ? InstallScribbleLog(CurrentDataFile, std::move(*ahead), &read)
                                    : LoadScribbleLog(CurrentDataFile, &read);
    // Its plan serves the replay only while the lines it was made from are the ones bound.
    if (ahead && result == LoadResult::Loaded) m_readAheadRevision = gml().Revision;
    else m_readAhead.reset();
    // Otherwise the log holds only its header. A refused file, or one that could not be read, was kept
    // under another name before its message said so (KeepRefused); a folder in its place stays.
    if (result == LoadResult::Loaded) return read;
    return std::nullopt;
}

void TCalForm::composeParts(unsigned parts) {
    MonthPage request;
    request.year = CurrentDate.year();
    request.month = CurrentDate.month();
    request.page = QRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    request.target = PageTarget::Screen;
    request.scribbles = scribbles();
    if (m_readAhead && m_readAheadRevision == gml().Revision && m_readAhead->path() == CurrentDataFile) {
        // The lines bound are the ones read ahead: their plan is waited for after the first pass.
        MonthReadAhead* ahead = m_readAhead.get();
        request.scribbles.plan = [ahead] { return ahead->plan(); };
    }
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
    const auto done = qScopeGuard([this] { m_readAhead.reset(); });  // used, or not this month's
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
    if (m_picker.panel) m_picker.panel->hide();
    const QDate target = pickedMonth();
    readMonthAhead(target);
    if (!saveMonth()) {
        m_readAhead.reset();
        // The month could not be saved (the messages were shown). Its scribbles stay in memory: the
        // window stays on that month, redrawn at the current size, so the user can try again later.
        setPickedMonth(CurrentDate.year(), CurrentDate.month());
        redrawFromLog();
        showPaletteGauge();
        return;
    }
    // A redraw of the month shown (a resize, the settings) keeps what can be redone; another month ends it.
    std::vector<ScribbleLines> undone;
    std::vector<GmlState::ClearedLog> cleared;
    if (target.year() == CurrentDate.year() && target.month() == CurrentDate.month()) {
        undone = std::move(gml().Undone);
        cleared = std::move(gml().Cleared);
    }
    CurrentDate = target;
    if (!MainImg->bitmapFits()) MainImg->resizeBitmap();
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    s.setPenWidth(1);
    guarded([&] { composeMonth(); });
    if (!undone.empty()) gml().Undone = std::move(undone);
    if (!cleared.empty()) gml().Cleared = std::move(cleared);
    showPaletteGauge();
    updatePageCursor();  // the eraser's square follows the page's size
}

void TCalForm::btnPrevClick(QObject* sender) {
    int year = CurrentDate.year(), month = CurrentDate.month();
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
    // The clearing can be undone and redone like an object until the month changes.
    ClearScribbleLog();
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
    form->setTextsExport([this](QWidget* parent, QDate from, QDate to) { exportTextsAsIcs(parent, from, to); }, CurrentDate);
    if (form->exec() != QDialog::Accepted) return;
    applyPlace();
    applyEventSettings();
    btnSelYMClick();
}

void TCalForm::btnPrintClick() {
    endGesture();
    if (TPrtsetForm* form = m_printForm ? m_printForm() : nullptr) form->exec();
}

}  // namespace tv
