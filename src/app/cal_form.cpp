#include "app/cal_form.h"

#include "app/button_icons.h"
#include "sync/data_folder_lock.h"
#include "app/page_view.h"
#include "sync/instance_channel.h"
#include "sync/month_file_watch.h"
#include "common/cp932.h"
#include "common/errors.h"
#include "dialogs/dialogs.h"
#include "dialogs/desktop_place.h"
#include "dialogs/window_place.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "session/session.h"
#include "settings/ini_main.h"
#include "surface/fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <future>

namespace tv {
namespace {

constexpr int kTopPanelHeight = 27;
constexpr int kStatusHeight = 19;
constexpr int kHandleSize = 10;

QToolButton* flatButton(QWidget* parent, const char* name, const QString& hint, ButtonPicture picture) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setIcon(buttonIcon(picture));
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(25, 25);
    b->setFocusPolicy(Qt::TabFocus);  // reached with Tab; a click leaves the focus where it is
    return b;
}

}  // namespace

TCalForm::TCalForm(const StartOptions& options, QWidget* parent)
    : QWidget(parent), m_today(options.today), m_backgroundSaveDelayMs(std::max(options.backgroundSaveDelayMs, 1)) {
    setWindowTitle(applicationTitle());
    SessionOptions session;
    session.programFile = options.programFile;
    session.keepDefaultDataFolder = true;
    session.defaultStyleWithoutFile = true;
    session.today = options.today;
    m_session = std::make_unique<Session>(std::move(session));
    IniMain = &m_session->settings();
    FormCreate(options.beforeFonts);
}

void TCalForm::buildWindow(const std::function<void()>& beforeFonts) {
    if (beforeFonts) beforeFonts();
    QFont f(installedFamily(QStringLiteral("ＭＳ Ｐゴシック")));
    f.setPixelSize(12);
    setFont(f);
    buildControls();
}

TCalForm::~TCalForm() {
    // FormDestroy: the renderer and the log are unbound, then the settings are written by the store.
    m_doc.reset();
    IniMain = nullptr;
    m_session.reset();
}

void TCalForm::buildControls() {
    resize(724, 615);
    // The page is made first: Tab goes from it through the button bar, and the focus a window gets
    // when it is activated rests on it rather than on 終了, where Space would close the program.
    MainImg = new PageView(this);
    MainImg->setFocusPolicy(Qt::TabFocus);
    TopPanel = new QWidget(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopRPanel = new QWidget(TopPanel);
    TopRPanel->setObjectName(QStringLiteral("TopRPanel"));
    TopLPanel = new QWidget(TopPanel);
    TopLPanel->setObjectName(QStringLiteral("TopLPanel"));

    auto* left = new QHBoxLayout(TopRPanel);
    left->setContentsMargins(1, 1, 1, 1);
    left->setSpacing(1);
    btnClose = flatButton(TopRPanel, "btnClose", QStringLiteral("終了 [Ctrl+Q]"), ButtonPicture::Close);
    // The close button carries its caption beside its picture.
    btnClose->setText(QStringLiteral("終了"));
    btnClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnClose->setFixedSize(btnClose->sizeHint().width(), 25);
    btnPrint = flatButton(TopRPanel, "btnPrint", QStringLiteral("イメージの印刷 [Ctrl+P]"), ButtonPicture::Print);
    btnPrev = flatButton(TopRPanel, "btnPrev", QStringLiteral("前月へ移動 [PageUp]"), ButtonPicture::Prev);
    btnNext = flatButton(TopRPanel, "btnNext", QStringLiteral("次月へ移動 [PageDown]"), ButtonPicture::Next);
    btnCalChg = flatButton(TopRPanel, "btnCalChg", QStringLiteral("年月を変更する"), ButtonPicture::Calendar);
    btnFind = flatButton(TopRPanel, "btnFind", QStringLiteral("書いた文字を探す [Ctrl+F]"), ButtonPicture::Find);
    // The month's versions: a caption, no picture.
    btnHistory = new QToolButton(TopRPanel);
    btnHistory->setObjectName(QStringLiteral("btnHistory"));
    btnHistory->setAutoRaise(true);
    btnHistory->setToolTip(QStringLiteral("この月の履歴 [Ctrl+H]"));
    btnHistory->setText(QStringLiteral("履歴"));
    btnHistory->setFixedHeight(25);
    btnHistory->setFocusPolicy(Qt::TabFocus);
    btnYear = new QToolButton(TopRPanel);
    btnYear->setObjectName(QStringLiteral("btnYear"));
    btnYear->setAutoRaise(true);
    btnYear->setToolTip(QStringLiteral("1年を一覧する [Ctrl+Shift+Y]"));
    btnYear->setText(QStringLiteral("年"));
    btnYear->setFixedHeight(25);
    btnYear->setFocusPolicy(Qt::TabFocus);


    for (QWidget* w : {static_cast<QWidget*>(btnClose), static_cast<QWidget*>(btnPrint), static_cast<QWidget*>(btnPrev),
                       static_cast<QWidget*>(btnNext), static_cast<QWidget*>(btnCalChg), static_cast<QWidget*>(btnFind),
                       static_cast<QWidget*>(btnHistory), static_cast<QWidget*>(btnYear)})
        left->addWidget(w);
    left->addStretch();

    auto* right = new QHBoxLayout(TopLPanel);
    right->setContentsMargins(1, 1, 1, 1);
    right->setSpacing(1);
    btnProperty = flatButton(TopLPanel, "btnProperty", QStringLiteral("ふわりもこぺったろぉ設定"), ButtonPicture::Property);
    btnSetting = new QToolButton(TopLPanel);
    btnSetting->setObjectName(QStringLiteral("btnSetting"));
    btnSetting->setText(QStringLiteral("書きなぐり"));
    btnSetting->setToolTip(QStringLiteral("かきなぐりパレットを表示"));
    btnSetting->setCheckable(true);
    btnSetting->setAutoRaise(true);
    btnSetting->setIcon(buttonIcon(ButtonPicture::Scribble));
    btnSetting->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSetting->setFixedHeight(25);
    btnSetting->setFocusPolicy(Qt::TabFocus);
    right->addStretch();
    right->addWidget(btnProperty);
    right->addWidget(btnSetting);

    MainImg->setObjectName(QStringLiteral("MainImg"));
    MainImg->onMouseDown = [this](Qt::MouseButton b, int x, int y) { MainImgMouseDown(b, x, y); };
    MainImg->onMouseMove = [this](int x, int y) { MainImgMouseMove(x, y); };
    MainImg->onMouseUp = [this](Qt::MouseButton b, int x, int y) { MainImgMouseUp(b, x, y); };
    // A display-scale change redraws the page as a resize does, in turn with the other handlers.
    MainImg->onScaleChanged = [this] { requestResize(ResizeRedraw::WhenSizeChanged); };

    struct HandleDef { QWidget** slot; const char* name; int tag; Qt::CursorShape cursor; };
    const HandleDef handles[] = {{&bvlPos, "bvlPos", 1, Qt::ArrowCursor}, {&bvlWidth, "bvlWidth", 2, Qt::SizeHorCursor},
                                 {&bvlHeight, "bvlHeight", 3, Qt::SizeVerCursor}, {&bvlSize, "bvlSize", 4, Qt::SizeFDiagCursor}};
    for (const HandleDef& h : handles) {
        auto* w = new QFrame(this);
        w->setObjectName(QString::fromLatin1(h.name));
        w->setProperty("tag", h.tag);
        w->setFrameShape(QFrame::Box);
        w->setAutoFillBackground(true);
        w->setFixedSize(kHandleSize, kHandleSize);
        w->setCursor(h.cursor);
        w->hide();
        w->installEventFilter(this);
        *h.slot = w;
    }

    CalPanel = new QWidget(this);
    CalPanel->setObjectName(QStringLiteral("CalPanel"));
    auto* status = new QHBoxLayout(CalPanel);
    status->setContentsMargins(2, 0, 2, 0);
    status->setSpacing(2);
    CalPanelClock = new QLabel(CalPanel);
    CalPanelMiddle = new QLabel(CalPanel);
    CalPanelMiddle->setFixedWidth(100);
    CalPanelVersion = new QLabel(QStringLiteral("Tovimarelsky  V 1.3    "), CalPanel);
    CalPanelVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {CalPanelClock, CalPanelMiddle, CalPanelVersion}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        status->addWidget(l);
    }
    status->setStretch(2, 1);
    fitClockPanel();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TCalForm::Timer1Timer);

    connect(btnClose, &QToolButton::clicked, this, [this] { oneAtATime([this] { close(); }); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnPrintClick(); }); });
    connect(btnPrev, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnPrevClick(btnPrev); }); });
    connect(btnNext, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnPrevClick(btnNext); }); });
    connect(btnCalChg, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnCalChgClick(); }); });
    connect(btnFind, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnFindClick(); }); });
    connect(btnHistory, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnHistoryClick(); }); });
    connect(btnYear, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnYearClick(); }); });
    connect(btnProperty, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnPropertyClick(); }); });
    connect(btnSetting, &QToolButton::clicked, this, [this] { oneAtATime([this] { btnSettingClick(); }); });

    // A drag ends when the program loses the focus: its release may never come back here.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) oneAtATime([this] { endGesture(); });
    });

    // The window sees every key before its controls do.
    watchKeysOf(this);
    layoutControls();
}

int TCalForm::topPanelHeight() const { return kTopPanelHeight; }

void TCalForm::layoutControls() {
    // No smaller than the button bar's buttons side by side (the picker's too while it is open) and a
    // page that still holds its title and grid apart: below that they would overlap.
    const int buttons = TopRPanel->layout() ? TopRPanel->layout()->minimumSize().width() : 0;
    const QSize least(std::max(buttons + 137, 300), kTopPanelHeight + kStatusHeight + 160);
    if (minimumSize() != least) setMinimumSize(least);
    const int w = width(), h = height();
    TopPanel->setGeometry(0, 0, w, kTopPanelHeight);
    const int leftWidth = 137;
    TopLPanel->setGeometry(std::max(0, w - leftWidth), 0, leftWidth, kTopPanelHeight);
    TopRPanel->setGeometry(0, 0, std::max(0, w - leftWidth), kTopPanelHeight);
    MainImg->setGeometry(0, kTopPanelHeight, w, std::max(1, h - kTopPanelHeight - kStatusHeight));
    CalPanel->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
}

const QString& TCalForm::currentDataFile() const {
    static const QString none;
    return m_doc ? m_doc->dataFile() : none;
}

QDate TCalForm::today() const { return m_today ? *m_today : QDate::currentDate(); }

void TCalForm::watchKeysOf(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* w : widget->findChildren<QWidget*>()) w->installEventFilter(this);
}

QPlainTextEdit* TCalForm::InputMemo() {
    if (m_inputMemo) return m_inputMemo;
    m_inputMemo = new QPlainTextEdit(this);
    m_inputMemo->setObjectName(QStringLiteral("InputMemo"));
    m_inputMemo->setFrameShape(QFrame::Box);
    m_inputMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_inputMemo->setGeometry(0, 0, 105, 169);
    m_inputMemo->setMinimumSize(0, 0);
    m_inputMemo->hide();
    m_inputMemo->stackUnder(bvlPos);  // under its handles, over the picture
    watchKeysOf(m_inputMemo);
    return m_inputMemo;
}

void TCalForm::FormCreate(const std::function<void()>& beforeFonts) {
    SkipResize = true;
    // The settings, then the data folder they name: the stored one when it exists, else the one resolved
    // ("calendar" beside the program or the user's), which is made when missing so that a first run can
    // keep its scribbles. When no place can be written: say so once and touch nothing.
    guarded([&] { m_session->loadSettings(); });
    if (!m_session->placeError().isEmpty()) {
        IniMain->SetAutoSave(false);
        dialogs().message(this, MessageIcon::Warning, m_session->placeError());
        m_closed = true;
        m_refused = true;
        buildWindow(beforeFonts);  // a window that is never used, whole all the same
        return;
    }
    // A chosen data folder that is not there now (a stick not plugged in, a share not mounted yet)
    // stays chosen: the user may try again, or this run uses the default folder.
    while (!m_session->missingChosenFolder().isEmpty()) {
        const QString text =
            QStringLiteral("設定されたデータフォルダが見つかりません。\r\n%1\r\n\r\n"
                           "フォルダをつないでから［はい］を押すと、もう一度探します。\r\n"
                           "［いいえ］を押すと、今回だけ既定のフォルダを使います（設定はそのまま残ります）。")
                .arg(QDir::toNativeSeparators(m_session->missingChosenFolder()));
        if (!dialogs().confirm(this, text, DefaultAnswer::Yes)) break;
        m_session->retryChosenFolder();
    }
    DataFolder = m_session->dataFolder();
    // The shipped settings hold the style only: no palette place, as with no file at all.
    m_paletteUnplaced = !m_session->settingsFileFound() || IniMain->ReadValue("Form", "left2", "\x01") == "\x01";
    // A copy already running on this folder on this machine comes forward instead of a second window.
    if (InstanceChannel::askToComeForward(DataFolder, qgetenv("XDG_ACTIVATION_TOKEN"))) {
        IniMain->SetAutoSave(false);
        m_closed = m_refused = m_handedOver = true;
        buildWindow(beforeFonts);
        return;
    }
    // The stamp pictures are read on a thread of their own while the window's controls are built,
    // the holidays are loaded and the window is placed; they are taken, and a picture that cannot
    // be read is reported, at their own step below. A start that stops before that step waits for
    // them first. Without a thread to spare they are read at that step.
    std::future<void> stamps = std::async(std::launch::async | std::launch::deferred,
                                          [session = m_session.get()] { session->readStamps(); });

    // The folder's lock is taken on a thread of its own while the window's controls are built: Qt
    // writes the lock file through to the disk, which took 1 to 4 ms of waiting here. Nothing in the
    // folder is written before the lock is held, and a copy refused the folder writes nothing at all.
    std::future<std::unique_ptr<DataFolderLock>> lock = std::async(
        std::launch::async | std::launch::deferred, [folder = DataFolder] { return std::make_unique<DataFolderLock>(folder); });
    m_session->bindRenderer();
    startEventCalendars();

    // The window's controls: the steps above need no font, so they run while the program's font
    // configuration may still be loading.
    buildWindow(beforeFonts);

    m_lock = lock.get();
    if (!m_lock->acquired()) {
        // Another copy on this machine writes this folder and did not come forward when asked (one
        // that hangs, or an older one): say so and touch nothing, not even the settings file.
        IniMain->SetAutoSave(false);
        dialogs().message(this, MessageIcon::Warning,
                          QStringLiteral("このデータフォルダは別のふわりもこぺったろぉが使用中です。\r\n%1")
                              .arg(QDir::toNativeSeparators(DataFolder)));
        m_closed = true;
        m_refused = true;
        SkipResize = true;
        return;
    }

    // Later starts on this machine ask this window to come forward.
    m_channel = new InstanceChannel(this);
    m_channel->listen(DataFolder, m_lock->owned());
    connect(m_channel, &InstanceChannel::comeForward, this,
            [this](const QByteArray& token) { oneAtATime([this, token] { bringForward(token); }); });
    m_watch = new MonthFileWatch(1000, this);
    connect(m_watch, &MonthFileWatch::mayHaveChanged, this, [this] {
        if (m_doc) m_doc->markDiskChanged();
    });
    // Conflict copies of the months not shown, taken in whenever the folder changes.
    connect(m_watch, &MonthFileWatch::otherConflictCopiesTaken, this, &TCalForm::sayConflictCopiesTaken);

    removeKilledSaveLeftovers();
    guarded([&] { m_session->loadHolidays(); });

    // Place the window as it was left.
    applyPlace();
    layoutControls();

    MainImg->resizeBitmap();
    PageBitmap = CleanPage{};
    guarded([&] {
        stamps.get();
        m_session->takeStamps();
    });

    drawing() = DrawingState();
    HandleMode = -1;
    MainImg->surface().setPen({0, 1, PenMode::Copy});

    const QDate start = today();
    setPickedMonth(start.year(), start.month());

    m_doc = std::make_unique<MonthDocument>(DataFolder);
    bool drawn = false;
    {
        HandlerScope scope;  // the first month is shown as every later one is, inside a handler
        sayConflictCopiesTaken(m_doc->show(start).conflictCopies);  // the first show always loads
        if (m_watch) m_watch->setFile(m_doc->dataFile());
        drawn = redrawPage();
    }
    Timer1->start();
    Timer1Timer();
    m_backgroundSave = new QTimer(this);
    m_backgroundSave->setInterval(std::min(1000, std::max(m_backgroundSaveDelayMs / 4, 1)));
    connect(m_backgroundSave, &QTimer::timeout, this, &TCalForm::backgroundSaveTick);
    m_backgroundSave->start();
    m_lockRefresh = new QTimer(this);
    m_lockRefresh->setInterval(std::chrono::milliseconds(DataFolderLock::kRefreshEvery));
    connect(m_lockRefresh, &QTimer::timeout, this, &TCalForm::refreshLock);
    m_lockRefresh->start();
    refreshLock();
    // Conflict copies a sync engine left of months not shown are taken in at the start (and later
    // by the watch, whenever the folder changes).
    sayConflictCopiesTaken(m_doc->takeInOtherConflictCopies());
    m_startedCleanly = drawn;
    SkipResize = false;
    // What an earlier run could not save is offered once the window is up.
    HandlerScope::later(this, [this] { offerRescues(); });
}

QString TCalForm::clockText(const QLocale& locale, const QDateTime& when) {
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}

QString TCalForm::withoutTimeZone(const QString& format) {
    // Qt's long time formats end in the time zone ("H:mm:ss t"), which the system's long time format
    // of the desktop this program comes from never shows and the clock panel leaves out. The zone
    // fields go, with the blanks before them; quoted literal text stays as it is.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c == QLatin1Char('\'') || c != QLatin1Char('t')) {
            out += c;
            continue;
        }
        while (out.endsWith(QLatin1Char(' '))) out.chop(1);
        while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) ++i;
    }
    return out.trimmed();
}

void TCalForm::Timer1Timer() {
    const QString text = clockText(QLocale(), QDateTime::currentDateTime());
    // A locale or font changed since the panel was fitted: it takes the room its text needs again.
    if (QFontMetrics(CalPanelClock->font()).horizontalAdvance(text) > CalPanelClock->contentsRect().width()) fitClockPanel();
    CalPanelClock->setText(text);
}

void TCalForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    watchImposedSize();
    layoutControls();
    requestResize(ResizeRedraw::WhenSizeChanged);
}

void TCalForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Where the window system does not keep the palette above, the main window coming forward may
    // cover it: the next right click shows it rather than closing it unseen.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_palette && m_palette->isVisible() &&
        !platformPlacesWindows())
        m_paletteMayBeBehind = true;
    if (event->type() != QEvent::WindowStateChange || isMinimized()) return;
    // Minimising does not redraw; restoring does, also when the picture keeps its size.
    const bool restored = static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
    requestResize(restored ? ResizeRedraw::Always : ResizeRedraw::WhenSizeChanged);
}

void TCalForm::requestResize(ResizeRedraw when) {
    if (when == ResizeRedraw::Always) m_resizeWaitingFor = ResizeRedraw::Always;
    if (m_resizeWaiting) return;
    // A handler may be in progress (a month change, a dialog, a message of the month's load): the
    // page is drawn at the new size once it has ended, once for all the changes that came meanwhile.
    m_resizeWaiting = true;
    HandlerScope::run(this, [this] {
        m_resizeWaiting = false;
        const ResizeRedraw redraw = m_resizeWaitingFor;
        m_resizeWaitingFor = ResizeRedraw::WhenSizeChanged;
        FormResize(redraw);
    });
}

void TCalForm::FormResize(ResizeRedraw when) {
    endGesture();
    if (SkipResize || m_closed || isMinimized() || !m_doc) return;
    const bool sameSize = MainImg->bitmapFits();
    if (sameSize && when == ResizeRedraw::WhenSizeChanged) return;
    // The text being typed belongs to the page as it was laid out: committed there, the box closed.
    settleInput();
    if (!sameSize) MainImg->resizeBitmap();
    // The month is saved, as at every change of the page; the page is drawn from the log in memory
    // at the new size (nothing is loaded again, what can be undone stays).
    saveMonth();
    redrawPage();
    showPaletteGauge();
    updatePageCursor();  // the eraser's square follows the page's size
}

void TCalForm::closeEvent(QCloseEvent* event) {
    if (FormClose()) event->accept();
    else event->ignore();
}

bool TCalForm::FormClose() {
    endGesture();
    if (m_closed) return true;
    SkipResize = true;
    // A text still being typed is recorded before the month is saved; the box goes with its handles.
    settleInput();
    // The close is a handler like any other: what arrives meanwhile (a signal, a tick) waits.
    HandlerScope scope;
    if (!saveMonth() && !closeWithoutSave()) {
        // The user stays: the window, the month and its scribbles are as they were.
        SkipResize = false;
        return false;
    }
    m_closed = true;
    storePlace(StoreWhen::NormalOnly);
    storePalettePlace();
    Timer1->stop();
    if (m_backgroundSave) m_backgroundSave->stop();
    if (m_lockRefresh) m_lockRefresh->stop();
    if (m_watch) m_watch->setFile(QString());
    return true;
}

void TCalForm::refreshLock() {
    if (!m_lock) return;
    m_lock->refresh();
    if (m_toldOtherMachine || m_lock->otherMachine().isEmpty()) return;
    // Said once: both copies may write the folder's months; their changes are merged as they meet.
    m_toldOtherMachine = true;
    const QString usual = CalPanelVersion->text();
    CalPanelVersion->setText(QStringLiteral("このデータフォルダは %1 でも開かれています    ").arg(m_lock->otherMachine()));
    QTimer::singleShot(30000, CalPanelVersion, [label = CalPanelVersion, usual] { label->setText(usual); });
}

void TCalForm::sayConflictCopiesTaken(const QStringList& names) {
    if (names.isEmpty()) return;
    const QString usual = CalPanelVersion->text();
    CalPanelVersion->setText(QStringLiteral("同期の競合コピーを取り込みました（%1）    ").arg(names.join(QStringLiteral("、"))));
    QTimer::singleShot(30000, CalPanelVersion, [label = CalPanelVersion, usual] { label->setText(usual); });
}

void TCalForm::storePlace(StoreWhen when) {
    const Qt::WindowStates st = windowState();
    WindowNow now;
    now.state = st.testFlag(Qt::WindowMinimized) ? 1 : st.testFlag(Qt::WindowMaximized) ? 2 : 0;
    now.sizeImposed = m_sizeImposed;
    if (now.state == 0) {
        now.known = true;
        now.place = pos();
        now.size = size();
    } else if (when == StoreWhen::AnyState && normalGeometry().isValid()) {
        // Maximised or minimised: the place it comes back to, never the maximised size. The
        // frame's corner lies as far from the window's as it does now.
        const QRect normal = normalGeometry();
        now.known = true;
        now.place = normal.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
        now.size = normal.size();
    }
    const auto& f = IniMain->Form;
    const StoredPlace kept = placeToStore({f.left, f.top, f.width, f.height, f.state}, now, platformPlacesWindows());
    IniMain->SetFormState(kept.state);
    IniMain->SetFormTop(kept.top);
    IniMain->SetFormLeft(kept.left);
    IniMain->SetFormWidth(kept.width);
    IniMain->SetFormHeight(kept.height);
}

void TCalForm::applyPlace() {
    const bool skip = SkipResize;
    SkipResize = true;  // one redraw for the whole change, not one per step
    setWindowState(Qt::WindowNoState);
    const QPoint saved(IniMain->Form.left, IniMain->Form.top);
    // The program's own standard size (the first start's, or the settings' reset) can be larger
    // than a small screen at a large display scale (841 x 594 at 200 %): it is fitted into the
    // screen's available area, the window lying wholly on it. A size the user gave the window
    // stays. A place on a screen that is no longer there comes back onto the primary screen.
    // The fitted window counts its frame: the title bar and borders lie on the screen as well.
    const QSize stored(std::max(IniMain->Form.width, 200), std::max(IniMain->Form.height, 150));
    const QSize frame = frameAllowance();
    const QSize size = stored == QSize(841, 594) ? fittedSize(saved, stored + frame) - frame : stored;
    move(size == stored ? reachablePlace(saved, size) : fittedPlace(saved, size + frame));
    resize(size);
    m_askedSize = size;
    m_askedAtMs = 0;
    if (IniMain->Form.state == 2) setWindowState(Qt::WindowMaximized);
    else if (IniMain->Form.state == 1) setWindowState(Qt::WindowMinimized);
    SkipResize = skip;
    layoutControls();
}

void TCalForm::pageChanged() { MainImg->showChanged(); }

bool TCalForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Key preview: the window acts on PageUp and PageDown before the focused control, which
        // still receives the key. The event reaches this filter once per widget it passes through,
        // so act only where it first arrives.
        QWidget* first = QApplication::focusWidget();
        // The page takes no key of its own: a key with the focus on it is the window's.
        if (!first || first == MainImg || (first != this && !isAncestorOf(first))) first = this;
        if (watched != first) break;
        if (commandKey(static_cast<QKeyEvent*>(event))) return true;
        if (pickerOrTextKey(watched, *static_cast<QKeyEvent*>(event))) return true;
        if (!monthKey(*static_cast<QKeyEvent*>(event))) break;
        // The focused control receives the key as well, except the month picker's own year and
        // month: they would step once more (the year box by ten) and then show another month than
        // the one shown, which the next resize would jump to.
        if (m_picker.panel && m_picker.panel->isAncestorOf(first)) return true;
        break;
    }
    case QEvent::Wheel:
        if (watched != MainImg) break;
        MainImgWheel(*static_cast<QWheelEvent*>(event));
        return true;
    case QEvent::FocusOut:
        if (watched == m_inputMemo) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window is no exit from the text box; moving within this one is.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) InputMemoExit();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == bvlPos || w == bvlWidth || w == bvlHeight || w == bvlSize)) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint();
            if (event->type() == QEvent::MouseButtonPress) bvlPosMouseDown(w, p.x(), p.y());
            else if (event->type() == QEvent::MouseMove) bvlPosMouseMove(w, p.x(), p.y());
            else bvlPosMouseUp(w, p.x(), p.y());
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tv
