// The 履歴 window: a list of the month's versions with their pages drawn small, the chosen one large.
#include "app/history_window.h"

#include "render/month_page.h"
#include "surface/bitmap.h"
#include "surface/surface.h"
#include "year/small_page.h"

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace tv {
namespace {

constexpr int kThumbWidth = 180;
constexpr int kLargeWidth = 640;
// Small pages kept at most (each about 90 KB); those of rows furthest from the view go first.
constexpr size_t kCachedIcons = 120;
// Rows beyond the view whose small pages are drawn ahead of scrolling.
constexpr int kAhead = 4;

// A size of `width` in the page's shape.
QSize shaped(QSize page, int width) {
    return QSize(width, std::max(1, width * page.height() / page.width()));
}

// A version's lines; empty when the file cannot be read or is no month file.
ScribbleLines readVersion(const QString& path) {
    MonthFileRead read = ReadMonthFile(path);
    if (!read.readable || !HasMonthFormat(read.lines)) return {};
    return std::move(read.lines);
}

QString whenText(const MonthVersion& v) { return v.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")); }

}  // namespace

QImage drawVersionPage(int year, int month, QSize size, const ScribbleLines* lines, const PageScribbles& stamps,
                       int* objects) {
    QImage image = makeSurfaceImage(size.width(), size.height());
    if (image.isNull()) return image;
    MonthPage request;
    request.year = year;
    request.month = month;
    request.page = QRect(QPoint(0, 0), size);
    request.target = PageTarget::Screen;
    request.scribbles = stamps;
    request.scribbles.lines = lines;
    request.scribbles.plan = {};
    CleanPage clean;
    request.cleanPage = &clean;
    Surface surface(&image);
    ReplayResult found;
    try {
        DrawMonthPage(surface, request, kWholePage, found);
    } catch (const std::exception&) {
        // A damaged object or a missing picture: the page keeps everything else that was drawn.
    }
    surface.flush();
    if (objects) *objects = found.objectCount;
    return image;
}

HistoryWindow::HistoryWindow(const QString& monthFile, int year, int month, QSize pageSize,
                             const PageScribbles& stamps, QWidget* parent)
    : QDialog(parent), m_year(year), m_month(month), m_pageSize(pageSize.isEmpty() ? QSize(841, 594) : pageSize),
      m_stamps(stamps),
      m_listing(readVersions(monthFile)), m_versions(m_listing.versions) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("履歴 - %1年%2月").arg(year).arg(month));
    // Two threads at most: the window's own thread stays free for scrolling.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 2));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstVersions"));
    const QSize thumb = shaped(m_pageSize, kThumbWidth);
    m_list->setIconSize(thumb);
    m_list->setMinimumWidth(thumb.width() + 150);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("imgVersion"));
    m_preview->setFixedSize(shaped(m_pageSize, kLargeWidth));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_caption = new QLabel(this);

    m_restore = new QPushButton(QStringLiteral("この版に戻す"), this);
    m_restore->setObjectName(QStringLiteral("btnRestore"));
    m_restore->setEnabled(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_restore, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnCloseHistory"));

    auto* right = new QVBoxLayout;
    right->addWidget(m_preview);
    right->addWidget(m_caption);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_list);
    top->addLayout(right, 1);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);

    connect(m_list, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { restoreChosen(); });
    connect(m_restore, &QPushButton::clicked, this, [this] { restoreChosen(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { requestVisible(); });
    fillList();
}

HistoryWindow::~HistoryWindow() {
    // The pages being drawn refer to this window: they end first; those not begun are dropped.
    m_pool.clear();
    m_pool.waitForDone();
}

void HistoryWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rows in view are known once the list is laid out.
    QTimer::singleShot(0, this, [this] { requestVisible(); });
}

void HistoryWindow::fillList() {
    if (!m_listing.problem.isEmpty()) {
        // A versions folder that cannot be read is named: the month may well have versions there.
        m_preview->setText(m_listing.problem);
        m_preview->setWordWrap(true);
        return;
    }
    if (m_versions.empty()) {
        m_preview->setText(QStringLiteral("この月の版はまだありません。"));
        return;
    }
    // Only the times now: the small pages and the numbers of objects come as the rows are seen.
    m_placeholder = QPixmap(m_list->iconSize());
    m_placeholder.fill(QColor(236, 236, 236));
    const size_t n = m_versions.size();
    m_objects.assign(n, -2);
    m_hasIcon.assign(n, false);
    m_inFlight.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        auto* item = new QListWidgetItem(QIcon(m_placeholder), QString(), m_list);
        item->setToolTip(m_versions[i].path);
        setRowText(static_cast<int>(i));
    }
    m_list->setCurrentRow(0);
    requestVisible();
}

void HistoryWindow::setRowText(int row) {
    const int objects = m_objects[static_cast<size_t>(row)];
    const QString count = objects == -2   ? QStringLiteral("…")
                          : objects == -1 ? QStringLiteral("読めません")
                                          : QStringLiteral("オブジェクト %1 個").arg(objects);
    m_list->item(row)->setText(whenText(m_versions[static_cast<size_t>(row)]) + QLatin1Char('\n') + count);
}

std::pair<int, int> HistoryWindow::rowsInView() const {
    const int count = m_list->count();
    if (count == 0) return {0, -1};
    const QRect view = m_list->viewport()->rect();
    int first = m_list->indexAt(view.topLeft() + QPoint(1, 1)).row();
    int last = m_list->indexAt(view.bottomLeft() + QPoint(1, -1)).row();
    if (first < 0) first = 0;
    // Not laid out yet, or the list ends inside the view: as many rows as could fit.
    if (last < 0) {
        const int rowHeight = std::max(1, m_list->iconSize().height());
        last = std::min(count - 1, first + std::max(1, view.height() / rowHeight) + 1);
    }
    return {first, last};
}

bool HistoryWindow::visibleThumbnailsReady() const {
    const auto [first, last] = rowsInView();
    for (int row = first; row <= last; ++row)
        if (!m_hasIcon[static_cast<size_t>(row)]) return false;
    return true;
}

void HistoryWindow::requestVisible() {
    if (m_versions.empty()) return;
    const auto [first, lastInView] = rowsInView();
    const int last = std::min(m_list->count() - 1, lastInView + kAhead);
    // Rows no longer wanted are not drawn: only the ones in view and just beyond.
    m_pool.clear();
    std::fill(m_inFlight.begin(), m_inFlight.end(), false);
    const QSize thumb = m_list->iconSize();
    for (int row = first; row <= last; ++row) {
        const size_t r = static_cast<size_t>(row);
        if (m_hasIcon[r] || m_inFlight[r]) continue;
        m_inFlight[r] = true;
        SmallPage page;
        page.year = m_year;
        page.month = m_month;
        page.size = thumb;
        page.reference = m_pageSize;
        const PageScribbles stamps = m_stamps;
        const QString path = m_versions[r].path;
        m_pool.start([this, row, page, stamps, path] {
            const ScribbleLines lines = readVersion(path);
            const QImage image = drawSmallPage(page, lines.empty() ? nullptr : &lines, stamps);
            const int objects = lines.empty() ? -1 : ReplayedObjectCount(page.year, page.month, lines, stamps);
            QMetaObject::invokeMethod(this, [this, row, image, objects] { thumbnailArrived(row, image, objects); },
                                      Qt::QueuedConnection);
        });
    }
}

void HistoryWindow::thumbnailArrived(int row, const QImage& image, int objects) {
    const size_t r = static_cast<size_t>(row);
    if (r >= m_versions.size()) return;
    m_inFlight[r] = false;
    ++m_drawn;
    m_objects[r] = objects;
    setRowText(row);
    if (!m_hasIcon[r]) {
        m_hasIcon[r] = true;
        m_iconRows.push_back(row);
    }
    m_list->item(row)->setIcon(QIcon(QPixmap::fromImage(image)));
    // Bounded: the small pages of rows furthest from the view are given up (drawn again when seen).
    if (m_iconRows.size() > kCachedIcons) {
        const auto [first, last] = rowsInView();
        const int middle = (first + last) / 2;
        std::sort(m_iconRows.begin(), m_iconRows.end(),
                  [middle](int a, int b) { return std::abs(a - middle) < std::abs(b - middle); });
        while (m_iconRows.size() > kCachedIcons) {
            const int far = m_iconRows.back();
            m_iconRows.pop_back();
            m_hasIcon[static_cast<size_t>(far)] = false;
            m_list->item(far)->setIcon(QIcon(m_placeholder));
        }
    }
}

void HistoryWindow::showChosen() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_versions.size())) return;
    const MonthVersion& version = m_versions[static_cast<size_t>(row)];
    m_chosenLines = readVersion(version.path);
    const ScribbleLines& lines = m_chosenLines;
    // Drawn at the size it is shown, as the window's page made small: a large window's page is not
    // drawn whole to be shrunk.
    SmallPage large;
    large.year = m_year;
    large.month = m_month;
    large.size = m_pageSize.scaled(m_preview->contentsRect().size().boundedTo(m_pageSize), Qt::KeepAspectRatio);
    large.reference = m_pageSize;
    const int objects = lines.empty() ? 0 : ReplayedObjectCount(m_year, m_month, lines, m_stamps);
    m_preview->setPixmap(QPixmap::fromImage(drawSmallPage(large, lines.empty() ? nullptr : &lines, m_stamps)));
    m_caption->setText(QStringLiteral("%1 に置き換えられた版　オブジェクト %2 個").arg(whenText(version)).arg(objects));
    m_objects[static_cast<size_t>(row)] = lines.empty() ? -1 : objects;
    setRowText(row);
    m_restore->setEnabled(!lines.empty());
}

void HistoryWindow::restoreChosen() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_versions.size()) || m_chosenLines.empty()) return;
    m_chosen = m_versions[static_cast<size_t>(row)].path;
    accept();
}

}  // namespace tv
