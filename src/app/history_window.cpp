// The 履歴 window: a list of the month's versions with their pages drawn small, the chosen one large.
#include "app/history_window.h"

#include "render/month_page.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tv {
namespace {

constexpr int kThumbWidth = 180;
constexpr int kLargeWidth = 640;
constexpr int kThumbSourceWidth = 960;

// A size of `width` in the page's shape.
QSize shaped(QSize page, int width) {
    return QSize(width, std::max(1, width * page.height() / page.width()));
}

// A version's lines; empty when the file cannot be read or is no month file.
ScribbleLines readVersion(const QString& path) {
    MonthFileRead read = ReadMonthFile(path);
    if (!read.readable || read.lines.size() < 2 || read.lines[1] != "#2") return {};
    return std::move(read.lines);
}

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

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstVersions"));
    const QSize thumb = shaped(m_pageSize, kThumbWidth);
    m_list->setIconSize(thumb);
    m_list->setMinimumWidth(thumb.width() + 150);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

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
    fillList();
}

void HistoryWindow::fillList() {
    m_logs.clear();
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
    const QSize thumb = m_list->iconSize();
    // A large window's page is drawn at a more modest size for the small pictures: a month may have
    // a hundred versions, and each is drawn whole.
    const QSize source = m_pageSize.width() > kThumbSourceWidth ? shaped(m_pageSize, kThumbSourceWidth) : m_pageSize;
    for (const MonthVersion& v : m_versions) {
        m_logs.push_back(readVersion(v.path));
        const ScribbleLines& lines = m_logs.back();
        int objects = 0;
        // Drawn at the window's own size and made small: the page's texts keep their proportions.
        const QImage page = drawVersionPage(m_year, m_month, source, lines.empty() ? nullptr : &lines, m_stamps,
                                            &objects)
                                .scaled(thumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QString when = v.time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        const QString count =
            lines.empty() ? QStringLiteral("読めません") : QStringLiteral("オブジェクト %1 個").arg(objects);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(page)), when + QLatin1Char('\n') + count, m_list);
        item->setToolTip(v.path);
    }
    m_list->setCurrentRow(0);
}

void HistoryWindow::showChosen() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_versions.size())) return;
    const ScribbleLines& lines = m_logs[static_cast<size_t>(row)];
    int objects = 0;
    QImage page = drawVersionPage(m_year, m_month, m_pageSize, lines.empty() ? nullptr : &lines, m_stamps, &objects);
    const QSize room = m_preview->contentsRect().size();
    if (page.width() > room.width() || page.height() > room.height()) {
        page = page.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_preview->setPixmap(QPixmap::fromImage(page));
    m_caption->setText(QStringLiteral("%1 に置き換えられた版　オブジェクト %2 個")
                           .arg(m_versions[static_cast<size_t>(row)].time.toLocalTime().toString(
                                    QStringLiteral("yyyy/MM/dd HH:mm:ss")))
                           .arg(objects));
    m_restore->setEnabled(!lines.empty());
}

void HistoryWindow::restoreChosen() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_versions.size()) || m_logs[static_cast<size_t>(row)].empty()) return;
    m_chosen = m_versions[static_cast<size_t>(row)].path;
    accept();
}

}  // namespace tv
