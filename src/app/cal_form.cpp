#include "app/cal_form.h"

#include "app/button_bar.h"
#include "sync/data_folder_lock.h"
#include "app/page_view.h"
#include "app/month_picker.h"
#include "app/status_bar.h"
#include "app/window_places.h"
#include "app/text_box.h"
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
    m_places = std::make_unique<WindowPlaces>(
        this, IniMain, [this] { return static_cast<QWidget*>(MainImg); }, [this] { return static_cast<QWidget*>(m_palette); });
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
    auto* bar = new ButtonBar(this);
    TopPanel = bar;
    TopRPanel = bar->left;
    TopLPanel = bar->right;
    btnClose = bar->btnClose;
    btnPrint = bar->btnPrint;
    btnPrev = bar->btnPrev;
    btnNext = bar->btnNext;
    btnCalChg = bar->btnCalChg;
    btnFind = bar->btnFind;
    btnHistory = bar->btnHistory;
    btnYear = bar->btnYear;
    btnProperty = bar->btnProperty;
    btnSetting = bar->btnSetting;

    MainImg->setObjectName(QStringLiteral("MainImg"));
    MainImg->onMouseDown = [this](Qt::MouseButton b, int x, int y) { MainImgMouseDown(b, x, y); };
    MainImg->onMouseMove = [this](int x, int y) { MainImgMouseMove(x, y); };
    MainImg->onMouseUp = [this](Qt::MouseButton b, int x, int y) { MainImgMouseUp(b, x, y); };
    // A display-scale change redraws the page as a resize does, in turn with the other handlers.
    MainImg->onScaleChanged = [this] { requestResize(ResizeRedraw::WhenSizeChanged); };

    TextBox::Host box;
    box.window = this;
    box.page = MainImg;
    box.pageTop = kTopPanelHeight;
    box.document = [this] { return m_doc.get(); };
    box.closed = [this] { return m_closed; };
    box.showChangedPart = [this](const QRect& part) { showChangedPart(part); };
    box.committed = [this] { showPaletteGauge(); };
    box.dropGesture = [this] { m_gesture.reset(); };
    box.watchKeys = [this](QWidget* w) { watchKeysOf(w); };
    m_textBox = new TextBox(std::move(box));
    bvlPos = m_textBox->handle(1);
    bvlWidth = m_textBox->handle(2);
    bvlHeight = m_textBox->handle(3);
    bvlSize = m_textBox->handle(4);

    m_status = new StatusBar(this);
    CalPanel = m_status;
    CalPanelClock = m_status->clock();
    CalPanelMiddle = m_status->middle();
    CalPanelVersion = m_status->version();
    Timer1 = m_status->clockTimer();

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

    MonthPicker::Host picker;
    picker.bar = TopRPanel;
    picker.after = btnCalChg;
    picker.choose = [this] { oneAtATime([this] { btnSelYMClick(); }); };
    picker.today = [this] { oneAtATime([this] { btnNowClick(); }); };
    picker.watchKeys = [this](QWidget* w) { watchKeysOf(w); };
    m_picker = new MonthPicker(std::move(picker));

    // The window sees every key before its controls do.
    watchKeysOf(this);
    layoutControls();
}

int TCalForm::topPanelHeight() const { return kTopPanelHeight; }

void TCalForm::layoutControls() {
    // No smaller than the button bar's buttons side by side (the picker's too while it is open) and a
    // page that still holds its title and grid apart: below that they would overlap.
    auto* bar = static_cast<ButtonBar*>(TopPanel);
    const QSize least(std::max(bar->leftButtonsWidth() + ButtonBar::kRightWidth, 300), kTopPanelHeight + kStatusHeight + 160);
    if (minimumSize() != least) setMinimumSize(least);
    const int w = width(), h = height();
    bar->place(w, kTopPanelHeight);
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

QPlainTextEdit* TCalForm::InputMemo() { return m_textBox->edit(); }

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
    m_places->setPaletteUnplaced(!m_session->settingsFileFound() || IniMain->ReadValue("Form", "left2", "\x01") == "\x01");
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
    m_textBox->close();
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
    m_status->startClock();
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

void TCalForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_places->watchImposedSize();
    layoutControls();
    requestResize(ResizeRedraw::WhenSizeChanged);
}

void TCalForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) m_places->mainWindowActivated();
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
    m_places->store(WindowPlaces::StoreWhen::NormalOnly);
    m_places->storePalette();
    m_status->stopClock();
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
    m_status->say(QStringLiteral("このデータフォルダは %1 でも開かれています").arg(m_lock->otherMachine()));
}

void TCalForm::sayConflictCopiesTaken(const QStringList& names) {
    if (names.isEmpty()) return;
    m_status->say(QStringLiteral("同期の競合コピーを取り込みました（%1）").arg(names.join(QStringLiteral("、"))));
}

void TCalForm::applyPlace() {
    const bool skip = SkipResize;
    SkipResize = true;  // one redraw for the whole change, not one per step
    m_places->apply();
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
        if (m_picker->holds(first)) return true;
        break;
    }
    case QEvent::Wheel:
        if (watched != MainImg) break;
        MainImgWheel(*static_cast<QWheelEvent*>(event));
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tv
