#include "app/search_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace tv {
namespace {

// The item data of a row: where the marked part lies in its text, and which hit it shows.
constexpr int kMarkStart = Qt::UserRole;
constexpr int kMarkLength = Qt::UserRole + 1;
constexpr int kHitIndex = Qt::UserRole + 2;  // -1: a month that could not be read
constexpr int kDateLength = Qt::UserRole + 3;  // the date and the blanks after it, before the line

// At most this many rows are listed; the count says how many were found.
constexpr int kMostRows = 500;

QString dateText(int year, int month, int day) {
    QString date = QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    if (day > 0) date += QStringLiteral("-%1").arg(day, 2, 10, QLatin1Char('0'));
    return date;
}

// Draws a row's text with its marked part on a highlight.
class FoundDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

        const QRect area = option.rect.adjusted(4, 0, -4, 0);
        const qsizetype dateLength = index.data(kDateLength).toLongLong();
        const qsizetype start = index.data(kMarkStart).toLongLong();
        const qsizetype length = index.data(kMarkLength).toLongLong();
        const QFontMetrics metrics(option.font);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setFont(option.font);
        int x = area.left();
        if (dateLength > 0) {
            // The dates in a column of their own.
            painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(90, 90, 110));
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text.left(dateLength).trimmed());
            x += metrics.horizontalAdvance(QStringLiteral("0000-00-00")) + metrics.horizontalAdvance(QLatin1Char(' ')) * 3;
        }
        const QString line = text.mid(dateLength);
        const auto part = [&](const QString& piece, bool marked) {
            const int width = metrics.horizontalAdvance(piece);
            if (marked) painter->fillRect(QRect(x, area.top() + 2, width, area.height() - 4), QColor(255, 214, 64));
            const QColor ink = marked ? QColor(0, 0, 0)
                               : selected ? option.palette.color(QPalette::HighlightedText)
                                          : plain.palette.color(QPalette::Text);
            painter->setPen(index.data(Qt::ForegroundRole).isValid() && !selected
                                ? index.data(Qt::ForegroundRole).value<QColor>()
                                : ink);
            painter->drawText(QRect(x, area.top(), width + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, piece);
            x += width;
        };
        part(line.left(start), false);
        part(line.mid(start, length), length > 0);
        part(line.mid(start + length), false);
        painter->restore();
    }
};

}  // namespace

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("SearchPanel"));
    setWindowTitle(QStringLiteral("検索"));
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setPlaceholderText(QStringLiteral("探す文字、または日付 (2027-03-15)"));
    edFind->setClearButtonEnabled(true);
    btnDate = new QPushButton(this);
    btnDate->setObjectName(QStringLiteral("btnDate"));
    btnDate->hide();
    lstFound = new QListWidget(this);
    lstFound->setObjectName(QStringLiteral("lstFound"));
    lstFound->setItemDelegate(new FoundDelegate(lstFound));
    lstFound->setUniformItemSizes(true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(edFind);
    layout->addWidget(btnDate);
    layout->addWidget(lstFound, 1);
    layout->addWidget(lblStatus);
    resize(440, 360);

    // One search at a time: a search given up ends at the next text it looks at, before the next starts.
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(250);
    connect(m_pause, &QTimer::timeout, this, &SearchPanel::startSearch);
    m_follow = new QTimer(this);
    m_follow->setInterval(400);
    connect(m_follow, &QTimer::timeout, this, &SearchPanel::followContent);
    m_follow->start();
    connect(edFind, &QLineEdit::textChanged, this, &SearchPanel::textEdited);
    connect(btnDate, &QPushButton::clicked, this, [this] {
        if (m_date && showDate) showDate(*m_date);
    });
    connect(lstFound, &QListWidget::itemActivated, this, &SearchPanel::activate);
    edFind->installEventFilter(this);
}

SearchPanel::~SearchPanel() {
    // The search thread posts its result to this window: it ends before the window goes.
    if (m_cancel) m_cancel->store(true);
    if (m_worker.joinable()) m_worker.join();
}

void SearchPanel::open() {
    show();
    raise();
    activateWindow();
    edFind->setFocus();
    edFind->selectAll();
}

void SearchPanel::setPauseMs(int ms) { m_pause->setInterval(ms); }

void SearchPanel::textEdited() {
    // Typing on gives the running search up; the next starts once typing pauses.
    if (m_cancel) m_cancel->store(true);
    ++m_generation;
    m_running = !edFind->text().trimmed().isEmpty();
    m_date = parseDateQuery(edFind->text());
    if (m_date) {
        btnDate->setText(QStringLiteral("%1 を表示").arg(dateText(m_date->year, m_date->month, m_date->day)));
    }
    btnDate->setVisible(m_date.has_value());
    if (m_running) {
        lblStatus->setText(QStringLiteral("検索中…"));
        m_pause->start();
    } else {
        m_pause->stop();
        lstFound->clear();
        m_hits.clear();
        lblStatus->clear();
    }
}

void SearchPanel::startSearch() {
    const QString text = edFind->text();
    if (text.trimmed().isEmpty()) return;
    if (m_cancel) m_cancel->store(true);
    if (m_worker.joinable()) m_worker.join();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const quint64 generation = ++m_generation;
    m_running = true;
    auto from = std::make_shared<const SearchSources>(sources ? sources() : SearchSources{});
    m_searchedKey = contentKey ? contentKey() : QString();
    m_searchedText = text;
    // One search at a time: the one before is given up and ends at its next check.
    m_worker = std::thread([this, cancel, generation, text, from] {
        const TextSearch search(text);
        FolderSearchResult result =
            searchFolder(from->dataFolder, search, from->layout, from->shown ? &*from->shown : nullptr, cancel.get());
        if (cancel->load()) return;
        {
            const std::lock_guard<std::mutex> lock(m_resultLock);
            m_result = Result{generation, std::move(result)};
        }
        QMetaObject::invokeMethod(this, "takeResult", Qt::QueuedConnection);
    });
}

void SearchPanel::takeResult() {
    std::optional<Result> result;
    {
        const std::lock_guard<std::mutex> lock(m_resultLock);
        result.swap(m_result);
    }
    if (result) showResult(result->generation, result->found);
}

void SearchPanel::followContent() {
    // Only a search whose results are shown is made again, once the month it read has changed.
    if (!isVisible() || m_running || !contentKey || edFind->text().trimmed().isEmpty()) return;
    if (contentKey() != m_searchedKey) startSearch();
}

void SearchPanel::showResult(quint64 generation, const FolderSearchResult& result) {
    if (generation != m_generation) return;  // typed on since
    m_running = false;
    // The same search made again (the month changed under it) keeps the row chosen.
    const int currentRow = m_searchedText == m_listedText ? lstFound->currentRow() : -1;
    m_listedText = m_searchedText;
    lstFound->clear();
    m_hits.assign(result.hits.rbegin(), result.hits.rend());  // newest first
    // Months that could not be searched come first: what is listed below may miss their texts.
    for (const UnreadMonth& month : result.unread) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  %2: %3")
                                             .arg(dateText(month.year, month.month, 0),
                                                  month.path.section(QLatin1Char('/'), -1), month.reason),
                                         lstFound);
        item->setData(kHitIndex, -1);
        item->setForeground(QColor(160, 40, 40));
        item->setToolTip(month.path);
    }
    const int shown = std::min(static_cast<int>(m_hits.size()), kMostRows);
    for (int i = 0; i < shown; ++i) {
        const SearchHit& hit = m_hits[static_cast<size_t>(i)];
        const QString date = dateText(hit.year, hit.month, hit.day);
        const QString prefix = date + QStringLiteral("  ");
        auto* item = new QListWidgetItem(prefix + hit.line, lstFound);
        item->setData(kDateLength, static_cast<qlonglong>(prefix.size()));
        item->setData(kMarkStart, static_cast<qlonglong>(hit.matchStart));
        item->setData(kMarkLength, static_cast<qlonglong>(hit.matchLength));
        item->setData(kHitIndex, i);
        item->setToolTip(hit.line);
    }
    // The first hit is chosen (or the row chosen before, when the same search was made again).
    const int firstHit = static_cast<int>(result.unread.size());
    if (lstFound->count() > firstHit) {
        lstFound->setCurrentRow(currentRow >= firstHit && currentRow < lstFound->count() ? currentRow : firstHit);
    } else if (lstFound->count() > 0) {
        lstFound->setCurrentRow(0);
    }
    QString status = m_hits.empty() ? QStringLiteral("見つかりません")
                     : static_cast<int>(m_hits.size()) > shown
                         ? QStringLiteral("%1 件 (新しい %2 件を表示)").arg(m_hits.size()).arg(shown)
                         : QStringLiteral("%1 件").arg(m_hits.size());
    if (!result.unread.empty()) status += QStringLiteral("　読めない月 %1 か月 (上に表示)").arg(result.unread.size());
    lblStatus->setText(status);
}

void SearchPanel::activate(QListWidgetItem* item) {
    if (!item) return;
    const int index = item->data(kHitIndex).toInt();
    if (index < 0 || index >= static_cast<int>(m_hits.size()) || !showHit) return;
    showHit(m_hits[static_cast<size_t>(index)]);
}

void SearchPanel::activateCurrent() {
    if (m_date && showDate) {
        showDate(*m_date);
        return;
    }
    activate(lstFound->currentItem());
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            activateCurrent();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // The list follows the arrows while the field keeps the typing.
            QApplication::sendEvent(lstFound, event);
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tv
