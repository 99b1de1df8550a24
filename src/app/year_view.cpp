/*
 * Shows twelve small month pages, drawn on a thread pool and cached by everything they depend on.
 * Opening, refreshing, changing the year, resizing and reactivating the window all lead to
 * requestPages, which builds a key for each month and hands out the pages whose key is neither
 * stored nor being drawn. A worker uses its own copies of the sources and posts the image back to
 * pageArrived, which stores it and repaints that month. The store and the keys belong to the
 * view's thread; workers share only the pending count, under its lock, and the atomic generation
 * that turns away tasks from before a hide.
 */
#include "app/year_view.h"

#include "render/cal_wrt.h"
#include "render/day_events.h"
#include "settings/ini_main.h"
#include "settings/settings_keys.h"
#include "year/small_page.h"
#include "year/year_sheet.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kHeaderHeight = 36;
constexpr int kMargin = 10;
constexpr int kGap = 14;
// There is no alpha byte here: a QColor built from a QRgb ignores alpha, so the frame comes out
// opaque.
constexpr QRgb kTodayColour = 0xE07000;
// Pages of years far from the one shown are let go beyond this many.
constexpr int kStoredPages = 48;

// Months are numbered in one run: January 2024 is 24288. Dividing by 12 gives the year back, which
// the sort in pageArrived relies on.
int indexOf(int year, int month) { return year * 12 + month - 1; }

QToolButton* headerButton(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // the view keeps the keys
    return b;
}

// The hash so far seeds the next line's, so the order of the lines counts as well as their text.
// No lines give 0, the value that also means "not drawn from memory" in a key.
quint64 linesHash(const ScribbleLines& lines) {
    size_t h = 0;
    for (std::string_view line : lines) h = qHash(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())), h) + 1;
    return h;
}

}  // namespace

size_t styleFingerprint(const TIni_Main& ini) {
    size_t h = 0;
    const auto add = [&h](const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            h = qHash(QByteArrayView(value.data(), static_cast<qsizetype>(value.size())), h) * 31 + 1;
        } else {
            h = qHashMulti(h, value);
        }
    };
// The section name is pasted onto the macro's name, so a settings key of the Style section becomes
// add(ini.member) and one of Form or Palette becomes nothing. A section added to the key list
// needs its own macro here, or this stops compiling.
#define TV_STYLE_FINGERPRINT(section, key, member, setter, type, missing, nofile) TV_STYLE_FINGERPRINT_##section(member)
#define TV_STYLE_FINGERPRINT_Form(member)
#define TV_STYLE_FINGERPRINT_Palette(member)
#define TV_STYLE_FINGERPRINT_Style(member) add(ini.member);
    TV_SETTINGS_KEYS(TV_STYLE_FINGERPRINT)
#undef TV_STYLE_FINGERPRINT_Style
#undef TV_STYLE_FINGERPRINT_Palette
#undef TV_STYLE_FINGERPRINT_Form
#undef TV_STYLE_FINGERPRINT
    return h;
}

// `parent` must not be null: its event filter and its rectangle are used below.
YearView::YearView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("YearView"));
    setFocusPolicy(Qt::StrongFocus);
    // The view lies over the parent's other contents, and paintEvent paints only the pages and
    // frames, so the fill is what hides what is underneath.
    setAutoFillBackground(true);
    // Two threads at most: the pages are small, and the window's own thread stays free.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 2));

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("YearHeader"));
    // The width is a placeholder; layoutGrid stretches the header to the view's width.
    header->setGeometry(0, 0, 10, kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 2);
    m_back = headerButton(header, "btnYearBack", QStringLiteral("戻る"), QStringLiteral("月の表示に戻る [Esc]"));
    m_prevYear = headerButton(header, "btnPrevYear", QStringLiteral("◀"), QStringLiteral("前年へ移動 [PageUp]"));
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("lblYear"));
    QFont titleFont = m_title->font();
    // A font set in pixels reports a point size of -1, so its pixel size is scaled instead: 13
    // pixels become 19.
    if (titleFont.pointSizeF() > 0) titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    else titleFont.setPixelSize(std::max(1, titleFont.pixelSize() * 3 / 2));
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_nextYear = headerButton(header, "btnNextYear", QStringLiteral("▶"), QStringLiteral("次年へ移動 [PageDown]"));
    m_print = headerButton(header, "btnPrintYear", QStringLiteral("印刷"), QStringLiteral("1年を1枚に印刷 [Ctrl+P]"));
    m_planner = headerButton(header, "btnPlanner", QStringLiteral("プランナーPDF"),
                             QStringLiteral("年と12か月のページを、リンクとしおり付きのPDFに書き出す"));
    row->addWidget(m_back);
    row->addSpacing(12);
    row->addWidget(m_prevYear);
    row->addWidget(m_title);
    row->addWidget(m_nextYear);
    row->addStretch();
    row->addWidget(m_print);
    row->addWidget(m_planner);
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (onBack) onBack();
    });
    connect(m_prevYear, &QToolButton::clicked, this, [this] { setYear(m_year - 1); });
    connect(m_nextYear, &QToolButton::clicked, this, [this] { setYear(m_year + 1); });
    connect(m_print, &QToolButton::clicked, this, [this] {
        if (onPrint) onPrint(m_year);
    });
    connect(m_planner, &QToolButton::clicked, this, [this] {
        if (onPlanner) onPlanner(m_year);
    });

    // The filter lets the view follow the parent's size and hear when the window becomes active.
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

YearView::~YearView() {
    // Workers hold a bare `this`, so none may outlive the destructor. Raising the generation makes
    // a task that starts now return at once, clear() drops those not begun, and waitForDone waits
    // for the rest. waitForPages would not do after clear(), because dropped tasks do not count
    // themselves off m_pending.
    ++m_generation;
    m_pool.clear();
    m_pool.waitForDone();
}

void YearView::open(Sources sources) {
    // Images still queued from an earlier showing are taken in before the sources change.
    finishDrawing();
    m_sources = std::move(sources);
    m_shownHash = m_sources.shownLines ? linesHash(*m_sources.shownLines) : 0;
    // A month left at its default of 0 becomes January, so m_chosen stays a valid index for
    // pageRect and the arrow keys.
    m_chosen = std::clamp(m_sources.shownMonth, 1, 12);
    m_year = m_sources.shownYear;
    updateTitle();
    setGeometry(parentWidget()->rect());
    // Showing can deliver resize and show events that already request pages, so the sources, hash
    // and year are set before it. The request below also has to follow it, since requestPages does
    // nothing while the view is hidden.
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // When the view keeps its size no resize event comes, yet the picture's shape may differ from
    // last time.
    layoutGrid();
    requestPages();
}

void YearView::refresh(Sources sources) {
    if (!isVisible()) return;
    m_sources = std::move(sources);
    // Computed before requestPages, because keyOf puts this hash into the key of the month shown.
    m_shownHash = m_sources.shownLines ? linesHash(*m_sources.shownLines) : 0;
    requestPages();
    update();
}

void YearView::setYear(int year) {
    // The years the month picker offers.
    year = std::clamp(year, 1, 9999);
    // Stepping past year 1 or 9999 ends here after the clamp, without a repaint.
    if (year == m_year) return;
    m_year = year;
    updateTitle();
    // Pages of the year just left stay in the store and those being drawn still arrive there, so
    // going back usually finds them.
    requestPages();
    update();
}

void YearView::updateTitle() {
    const YearTitle title = yearTitle(m_year);
    m_title->setText(title.era.isEmpty() ? title.western : title.western + QStringLiteral("　") + title.era);
}

QRect YearView::pageRect(int month) const {
    if (month < 1 || month > 12) return {};
    return m_rects[static_cast<size_t>(month - 1)];
}

QImage YearView::page(int month) const {
    if (month < 1 || month > 12) return {};
    const auto found = m_store.constFind(indexOf(m_year, month));
    // Stricter than paintEvent: an outdated image that is still painted is reported as null here,
    // so pagesReady waits for its replacement.
    if (found == m_store.cend() || !(found->key == m_wanted[static_cast<size_t>(month - 1)])) return {};
    return found->image;
}

bool YearView::pagesReady() const {
    for (int m = 1; m <= 12; ++m)
        if (page(m).isNull()) return false;
    return true;
}

void YearView::waitForPages() {
    // The wait gives the lock up while it sleeps, which lets workers count themselves off. On
    // return the pages are drawn, but their images may still be queued as calls to pageArrived.
    QMutexLocker lock(&m_pendingLock);
    while (m_pending > 0) m_pendingDone.wait(&m_pendingLock);
}

void YearView::finishDrawing() {
    waitForPages();
    // A worker posts its image before it counts itself off, so once the count is 0 every image is
    // in the queue. This runs the queued pageArrived calls now instead of at the next turn of the
    // event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void YearView::layoutGrid() {
    if (auto* header = findChild<QWidget*>(QStringLiteral("YearHeader"))) header->setGeometry(0, 0, width(), kHeaderHeight);
    const QRect area(kMargin, kHeaderHeight + kMargin / 2, std::max(1, width() - 2 * kMargin),
                     std::max(1, height() - kHeaderHeight - kMargin * 3 / 2));
    // The fallback also keeps the division below from meeting a zero height.
    const QSize picture = m_sources.picture.isEmpty() ? QSize(841, 548) : m_sources.picture;
    const double aspect = static_cast<double>(picture.width()) / picture.height();
    // Of the grids twelve months make, the one whose pages come out largest in the window's shape.
    int columns = 4, cellWidth = 1, cellHeight = 1, w = 1, h = 1;
    // Each grid gives the largest page of the picture's shape that fits its cell. In a view of
    // 1000 by 700 with an 841 by 548 picture, four columns give 234 by 152, limited by the width,
    // and three give 232 by 151, limited by the height, so four win.
    for (const int c : {4, 3, 6, 2}) {
        const int r = 12 / c;
        const int cw = std::max(1, (area.width() - (c - 1) * kGap) / c);
        const int ch = std::max(1, (area.height() - (r - 1) * kGap) / r);
        int pw = cw, ph = std::max(1, static_cast<int>(std::lround(cw / aspect)));
        if (ph > ch) {
            ph = ch;
            pw = std::max(1, static_cast<int>(std::lround(ch * aspect)));
        }
        // Only a wider page replaces the best so far, so on a tie the grid tried earlier stays,
        // four columns first.
        if (pw > w) columns = c, cellWidth = cw, cellHeight = ch, w = pw, h = ph;
    }
    m_columns = columns;
    for (int i = 0; i < 12; ++i) {
        const QRect cell(area.left() + (i % columns) * (cellWidth + kGap), area.top() + (i / columns) * (cellHeight + kGap),
                         cellWidth, cellHeight);
        // All twelve pages have one size and are centred in their cells: a page 152 high in a cell
        // 207 high starts 27 below the cell's top.
        m_rects[static_cast<size_t>(i)] = QRect(cell.left() + (cellWidth - w) / 2, cell.top() + (cellHeight - h) / 2, w, h);
    }
}

// The files of the data folder whose names start with "back" in any letter case, in the order and
// with the kinds of file the renderer's picture lookup goes through them.
struct YearView::Pictures {
    QFileInfoList files;
    explicit Pictures(const QString& folder) {
        QDir dir(folder);
        dir.setNameFilters({QStringLiteral("back*")});  // without QDir::CaseSensitive: any case
        files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    // The picture the renderer's lookup finds for the first of `names` that any file has: the exact
    // name first, then one differing only in letter case.
    const QFileInfo* find(const QStringList& names) const {
        // The result points into `files` and is valid only as long as this object. A name earlier
        // in the list wins even when a later one matches in exact case.
        for (const QString& name : names) {
            for (const QFileInfo& f : files)
                if (f.fileName() == name) return &f;
            for (const QFileInfo& f : files)
                if (f.fileName().compare(name, Qt::CaseInsensitive) == 0) return &f;
        }
        return nullptr;
    }
    // For March 2024 the names tried are backmain202403.bmp, backmain202400.bmp and
    // backmain000000.bmp, then the same three with backym. Size and time are hashed with the name,
    // so a picture replaced under the same name also changes the key.
    size_t of(int year, int month) const {
        size_t h = 0;
        const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
        const QString m = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        for (const QString& prefix : {QStringLiteral("backmain"), QStringLiteral("backym")}) {
            const QFileInfo* found = find({prefix + y + m + QStringLiteral(".bmp"), prefix + y + QStringLiteral("00.bmp"),
                                           prefix + QStringLiteral("000000.bmp")});
            if (found) h = qHashMulti(h, found->fileName(), found->size(), found->lastModified().toMSecsSinceEpoch());
            else h = qHashMulti(h, 0);
        }
        return h;
    }
};

YearView::Key YearView::keyOf(int month, const Pictures& pictures) const {
    Key key;
    key.year = m_year;
    key.month = month;
    const qreal scale = devicePixelRatioF();
    const QRect r = pageRect(month);
    // In device pixels: a page of 234 by 152 at a scale of 1.5 is drawn as 351 by 228, so moving
    // to a screen of another scale asks for new pages.
    key.size = QSize(std::max(1, static_cast<int>(std::lround(r.width() * scale))),
                     std::max(1, static_cast<int>(std::lround(r.height() * scale))));
    key.referenceWidth = std::max(1, static_cast<int>(std::lround(m_sources.picture.width() * scale)));
    key.scale = scale;
    key.style = m_sources.style;
    key.today = m_sources.today;
    key.pictures = pictures.of(m_year, month);
    // The calendar files are read in the background: a month whose appointments arrived since is
    // drawn again.
    if (const DayEventSource* events = calWrt().Events) {
        // Each appointment's hash is seeded with the one before, so a change in their order counts
        // too. The hash stays 0 when there is no source or the month has none.
        for (const DayEvent& e : events->eventsOfMonth(m_year, month))
            key.events = qHashMulti(key.events, e.day, e.minute, e.summary, e.colour);
    }
    // The month shown is keyed by its lines in memory and the file's size and time stay at their
    // defaults, so saving it does not cause a redraw.
    if (m_year == m_sources.shownYear && month == m_sources.shownMonth && m_sources.shownLines) {
        key.shownRevision = m_shownHash;
        return key;
    }
    // Without a file, fileSize keeps its -1, which tells the worker to read nothing; an empty file
    // has size 0 and is still read.
    const QFileInfo file(MonthDataFile(m_sources.dataFolder, m_year, month));
    if (file.isFile()) {
        key.fileSize = file.size();
        key.fileTime = file.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

void YearView::requestPages() {
    // A hidden view hands out no work, which keeps the promise hideEvent makes about the settings.
    if (!isVisible()) return;
    const Pictures pictures(m_sources.dataFolder);
    for (int month = 1; month <= 12; ++month) {
        const Key key = keyOf(month, pictures);
        // Recorded even when nothing has to be drawn, since page() and paintEvent judge stored
        // images by this key.
        m_wanted[static_cast<size_t>(month - 1)] = key;
        const int index = indexOf(m_year, month);
        if (const auto found = m_store.constFind(index); found != m_store.cend() && found->key == key) continue;
        // Repeated requests, as from a resize followed by a show, do not draw the same page twice.
        // When only an older key is being drawn, a new task is handed out and its key takes over
        // the entry.
        if (const auto drawing = m_inFlight.constFind(index); drawing != m_inFlight.cend() && *drawing == key) continue;
        m_inFlight.insert(index, key);
        // A revision of 0 means another month, or no lines in memory; the worker then goes by
        // fileSize. The shared pointer keeps the lines alive if the sources are replaced
        // meanwhile.
        std::shared_ptr<const ScribbleLines> lines = key.shownRevision ? m_sources.shownLines : nullptr;
        const QString file = MonthDataFile(m_sources.dataFolder, m_year, month);
        // Copied for the worker, which must not read m_sources: this thread may replace it while
        // the page is drawn.
        const PageScribbles stamps = m_sources.stamps;
        const QSize picture = m_sources.picture;
        {
            // Counted before the task starts; otherwise a quick worker could count itself off
            // first, or a wait begun now could miss the page.
            QMutexLocker lock(&m_pendingLock);
            ++m_pending;
        }
        m_pool.start([this, key, lines, file, stamps, picture, generation = m_generation.load()] {
            // Counted off however the page ends, so waiting for the pages never hangs.
            struct Finished {
                YearView* view;
                ~Finished() {
                    QMutexLocker lock(&view->m_pendingLock);
                    if (--view->m_pending == 0) view->m_pendingDone.wakeAll();
                }
            } finished{this};
            if (m_generation.load() != generation) return;  // handed out before the view was hidden
            std::shared_ptr<const ScribbleLines> own = lines;
            if (!own && key.fileSize >= 0) {
                // A file the window would refuse shows the page without scribbles, as the window does.
                MonthFileRead read = ReadMonthFile(file, false);
                if (read.readable && read.lines.size() >= 2 && read.lines[1] == "#2") {
                    own = std::make_shared<const ScribbleLines>(std::move(read.lines));
                }
            }
            SmallPage page;
            page.year = key.year;
            page.month = key.month;
            page.size = key.size;
            // The full-size page that the small one is modelled on, in device pixels: for 841 by
            // 548 at a scale of 2 it is 1682 by 1096 at 192 dpi.
            page.reference = QSize(key.referenceWidth, std::max(1, static_cast<int>(std::lround(picture.height() * key.scale))));
            page.referenceDpi = std::max(1, static_cast<int>(std::lround(96 * key.scale)));
            QImage image = drawSmallPage(page, own.get(), stamps);
            image.setDevicePixelRatio(key.scale);
            // Queued, so pageArrived runs in the view's thread and m_store needs no lock. The key
            // and the image are captured by value, as this task ends before the call is made.
            QMetaObject::invokeMethod(this, [this, key, image] { pageArrived(key, image); }, Qt::QueuedConnection);
        });
    }
}

void YearView::pageArrived(const Key& key, const QImage& image) {
    const int index = indexOf(key.year, key.month);
    // The entry goes only if it is for this very key; a page overtaken by a newer request leaves
    // the newer one's entry in place.
    if (const auto drawing = m_inFlight.constFind(index); drawing != m_inFlight.cend() && *drawing == key) {
        m_inFlight.remove(index);
    }
    ++m_drawn;
    // Stored even when the key is no longer wanted: page() and paintEvent compare keys before they
    // use an image.
    m_store.insert(index, Stored{key, image});
    if (m_store.size() > kStoredPages) {
        // The pages of the years furthest from the one shown go first.
        QList<int> indexes = m_store.keys();
        std::sort(indexes.begin(), indexes.end(), [this](int a, int b) {
            // With 2025 shown, a page of 2020 is 5 years off and goes before one of 2023. The
            // shown year's twelve pages are at distance 0, so they sort last and stay within the
            // 48.
            return std::abs(a / 12 - m_year) > std::abs(b / 12 - m_year);
        });
        for (qsizetype i = 0; i < indexes.size() && m_store.size() > kStoredPages; ++i) m_store.remove(indexes[i]);
    }
    // The chosen month's frame reaches 7 pixels beyond the page (5.5 plus half of its 3-pixel
    // pen), so a margin of 8 repaints it whole.
    if (key.year == m_year) update(pageRect(key.month).adjusted(-8, -8, 8, 8));
}

int YearView::monthAt(QPoint at) const {
    for (int m = 1; m <= 12; ++m)
        if (pageRect(m).adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2).contains(at)) return m;
    return 0;
}

// Expects 1 to 12, which the callers ensure. It only moves the frame; opening the month is left to
// the caller.
void YearView::choose(int month) {
    if (month == m_chosen) return;
    update(pageRect(m_chosen).adjusted(-8, -8, 8, 8));
    m_chosen = month;
    update(pageRect(m_chosen).adjusted(-8, -8, 8, 8));
}

bool YearView::eventFilter(QObject* watched, QEvent* event) {
    // The new geometry leads to resizeEvent, which lays out the grid and asks for pages of the new
    // size.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // Back in the window: a background picture or a month's file may have changed meanwhile.
    if (watched == parent() && event->type() == QEvent::WindowActivate && isVisible()) requestPages();
    return QWidget::eventFilter(watched, event);
}

void YearView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool thisYear = m_sources.today.isValid() && m_sources.today.year() == m_year;
    for (int m = 1; m <= 12; ++m) {
        const QRect r = pageRect(m);
        const auto stored = m_store.constFind(indexOf(m_year, m));
        // A page of the right size drawn before a change stays until the new one comes.
        if (stored != m_store.cend() && stored->key.size == m_wanted[static_cast<size_t>(m - 1)].size) {
            p.drawImage(r, stored->image);
        } else {
            p.fillRect(r, Qt::white);
            p.setPen(QColor(0xA0A0A0));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("%1月").arg(m));
        }
        if (thisYear && m_sources.today.month() == m) {
            p.setPen(QPen(QColor(kTodayColour), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(r).adjusted(-2, -2, 1, 1));
        }
        // This frame is drawn outside today's, so a month that is both today's and chosen shows
        // both.
        if (m == m_chosen) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(r).adjusted(-5.5, -5.5, 4.5, 4.5));
        }
    }
}

void YearView::mousePressEvent(QMouseEvent* event) {
    // Other buttons, and clicks that hit no month, give 0 and go to the base class.
    const int month = event->button() == Qt::LeftButton ? monthAt(event->position().toPoint()) : 0;
    if (!month) return QWidget::mousePressEvent(event);
    choose(month);
    if (onOpenMonth) onOpenMonth(m_year, month);
}

void YearView::keyPressEvent(QKeyEvent* event) {
    // Keys of the number pad carry an extra modifier; without removing it, its Enter and arrows
    // would not match the cases below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const int columns = m_columns;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Escape:
            if (onBack) onBack();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (onOpenMonth) onOpenMonth(m_year, m_chosen);
            return;
        case Qt::Key_PageUp: setYear(m_year - 1); return;
        case Qt::Key_PageDown: setYear(m_year + 1); return;
        case Qt::Key_Left: choose(std::max(1, m_chosen - 1)); return;
        case Qt::Key_Right: choose(std::min(12, m_chosen + 1)); return;
        // Up and Down move by a whole row and stay put at the edge. With four columns, Up takes
        // July to March and leaves March; Down from October would be 14, so it stays.
        case Qt::Key_Up: choose(m_chosen > columns ? m_chosen - columns : m_chosen); return;
        case Qt::Key_Down: choose(m_chosen + columns <= 12 ? m_chosen + columns : m_chosen); return;
        case Qt::Key_Home:
            if (m_sources.today.isValid()) {
                // The year goes first so that the frame lands on today's month; an invalid date
                // leaves both as they are.
                setYear(m_sources.today.year());
                choose(m_sources.today.month());
            }
            return;
        default: break;
        }
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_P) {
        if (onPrint) onPrint(m_year);
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_Q) {
        window()->close();
        return;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Y) {
        if (onBack) onBack();
        return;
    }
    // Keys not handled above go to the base class, which lets the parent have them.
    QWidget::keyPressEvent(event);
}

void YearView::wheelEvent(QWheelEvent* event) {
    // One notch, one year; up the year before, as the page's wheel goes to the month before.
    m_wheelSum += event->angleDelta().y();
    // A notch is 120 units. Fine wheels and touchpads send less at a time, so the remainder is
    // kept: four steps of 30 make one year, and a sum of 300 moves two and leaves 60.
    while (m_wheelSum >= 120) {
        m_wheelSum -= 120;
        setYear(m_year - 1);
    }
    while (m_wheelSum <= -120) {
        m_wheelSum += 120;
        setYear(m_year + 1);
    }
    // Accepted even below a full notch, so the event does not go on to the parent under the view.
    event->accept();
}

void YearView::resizeEvent(QResizeEvent*) {
    // The rectangles come first, because the keys requestPages builds take their page size from
    // them.
    layoutGrid();
    requestPages();
}

void YearView::showEvent(QShowEvent*) {
    // Shown again after the window was minimised: the pages whose drawing the hiding stopped.
    requestPages();
}

void YearView::hideEvent(QHideEvent*) {
    // Nothing keeps reading the settings once the window may change them: the pages not begun are
    // passed over, the ones being drawn are waited for.
    ++m_generation;
    // The raised generation makes waiting tasks return at once, so this lasts only as long as the
    // pages already being drawn.
    waitForPages();
    // Pages passed over do not arrive to remove their own entries; left here, those would make
    // requestPages take them for being drawn and not ask again.
    m_inFlight.clear();
}

}  // namespace tv
