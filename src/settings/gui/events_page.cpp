/*
 * Lets the user edit the list of calendar files shown in the day cells, and start an export of the
 * typed texts for a span of months. Between load() and values() the tree's rows are the only
 * store: each row holds its path and colour as item data and its switch as the check mark. The
 * buttons change rows alone, so an edit reaches the settings only when a caller takes values().
 * The export itself is a callback handed in through setTextsExport().
 */
#include "settings/gui/events_page.h"

#include "dialogs/dialogs.h"
#include "surface/colorref.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// Roles above Qt::UserRole are free for a program's own data, so these do not clash with the text,
// icon or check state of the same column.
constexpr int kColourRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole + 2;

QIcon colourIcon(int ref) {
    QPixmap square(14, 14);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.fillRect(QRect(0, 0, 14, 14), QColor(96, 96, 96));  // a grey edge keeps a light colour visible
    // The inner square starts at (1, 1) and is 12 wide, which leaves one pixel of grey on each
    // side of the 14.
    p.fillRect(QRect(1, 1, 12, 12), colorFromRef(ref));
    return QIcon(square);
}

}  // namespace

EventsPage::EventsPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsEvents"));
    m_ckShow = new QCheckBox(QStringLiteral("予定表の予定を日付の欄に表示する"), this);
    m_ckShow->setObjectName(QStringLiteral("ckShowEvents"));

    m_files = new QTreeWidget(this);
    m_files->setObjectName(QStringLiteral("lvEventFiles"));
    m_files->setColumnCount(1);
    m_files->setHeaderLabels({QStringLiteral("予定表ファイル（チェックしたものを表示）")});
    m_files->setRootIsDecorated(false);
    m_files->setUniformRowHeights(true);
    m_files->header()->setStretchLastSection(true);

    m_add = new QPushButton(QStringLiteral("追加..."), this);
    m_add->setObjectName(QStringLiteral("btnEventAdd"));
    m_colour = new QPushButton(QStringLiteral("色..."), this);
    m_colour->setObjectName(QStringLiteral("btnEventTint"));
    m_remove = new QPushButton(QStringLiteral("削除"), this);
    m_remove->setObjectName(QStringLiteral("btnEventRemove"));
    connect(m_add, &QPushButton::clicked, this, &EventsPage::btnEventAddClick);
    connect(m_colour, &QPushButton::clicked, this, &EventsPage::btnEventTintClick);
    connect(m_remove, &QPushButton::clicked, this, &EventsPage::btnEventRemoveClick);
    // updateButtons uses m_colour and m_remove, so this connection has to come after both are
    // made.
    connect(m_files, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    // The clicked item is not passed on; the handler works on the current row, which a double
    // click has already selected.
    connect(m_files, &QTreeWidget::itemDoubleClicked, this, [this] { btnEventTintClick(); });

    auto* note = new QLabel(QStringLiteral("スマートフォンやウェブのカレンダーから書き出した iCalendar ファイル（.ics）を"
                                           "指定します。ファイルが変わると読み直します。"),
                            this);
    note->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_colour);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_files, 1);
    middle->addLayout(buttons);
    // The other way: the texts typed in the day cells, as events for the phone's calendar.
    m_texts = new QGroupBox(QStringLiteral("書いた文字を予定表ファイルに書き出す"), this);
    m_texts->setObjectName(QStringLiteral("gbTextsIcs"));
    m_textsFrom = new QDateEdit(m_texts);
    m_textsFrom->setObjectName(QStringLiteral("edTextsFrom"));
    m_textsTo = new QDateEdit(m_texts);
    m_textsTo->setObjectName(QStringLiteral("edTextsTo"));
    // Only year and month are shown, so the day these controls hold carries no meaning;
    // btnTextsIcsClick replaces it with 1.
    for (QDateEdit* month : {m_textsFrom, m_textsTo}) {
        month->setDisplayFormat(QStringLiteral("yyyy/MM"));
        month->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 1));
    }
    auto* exportButton = new QPushButton(QStringLiteral("書き出す..."), m_texts);
    exportButton->setObjectName(QStringLiteral("btnTextsIcs"));
    connect(exportButton, &QPushButton::clicked, this, &EventsPage::btnTextsIcsClick);
    auto* texts = new QHBoxLayout(m_texts);
    texts->addWidget(m_textsFrom);
    texts->addWidget(new QLabel(QStringLiteral("から"), m_texts));
    texts->addWidget(m_textsTo);
    texts->addWidget(new QLabel(QStringLiteral("まで"), m_texts));
    texts->addStretch(1);
    texts->addWidget(exportButton);
    // Without a callback the export button would do nothing, so the box stays out of sight until
    // setTextsExport() brings one.
    m_texts->hide();

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_ckShow);
    page->addLayout(middle, 1);
    page->addWidget(note);
    page->addWidget(m_texts);
    updateButtons();
}

// An empty function hides the box again. Both ends start at the shown month, so an export without
// further choice names that one month.
void EventsPage::setTextsExport(TextsExport exportTexts, QDate shown) {
    m_exportTexts = std::move(exportTexts);
    m_texts->setVisible(static_cast<bool>(m_exportTexts));
    m_textsFrom->setDate(QDate(shown.year(), shown.month(), 1));
    m_textsTo->setDate(QDate(shown.year(), shown.month(), 1));
}

void EventsPage::btnTextsIcsClick() {
    if (!m_exportTexts) return;
    QDate from = m_textsFrom->date(), to = m_textsTo->date();
    // Months given in the wrong order are accepted: 2024/05 to 2024/03 is passed on as 1 March and
    // 1 May. The second date is the first day of the closing month, not its last.
    if (to < from) std::swap(from, to);
    m_exportTexts(this, QDate(from.year(), from.month(), 1), QDate(to.year(), to.month(), 1));
}

void EventsPage::load(const EventSettings& settings) {
    m_ckShow->setChecked(settings.show);
    // Clearing first makes a second load replace the rows instead of adding to them.
    m_files->clear();
    for (const EventFileSetting& file : settings.files) addRow(file);
    if (m_files->topLevelItemCount() > 0) m_files->setCurrentItem(m_files->topLevelItem(0));
    // With no files no row becomes current, and the colour and remove buttons have to be switched
    // off here.
    updateButtons();
}

EventSettings EventsPage::values() const {
    EventSettings settings;
    settings.show = m_ckShow->isChecked();
    for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
        // Rows are read from top to bottom, so files keep their loaded order, with added ones at
        // the end. The path comes from its role because the visible text has native separators.
        const QTreeWidgetItem* item = m_files->topLevelItem(i);
        settings.files.push_back({item->data(0, kPathRole).toString(), item->data(0, kColourRole).toInt(),
                                  item->checkState(0) == Qt::Checked});
    }
    return settings;
}

void EventsPage::addRow(const EventFileSetting& file) {
    // Giving the tree as parent appends the row and makes the tree its owner.
    auto* item = new QTreeWidgetItem(m_files);
    item->setText(0, QDir::toNativeSeparators(file.path));
    item->setToolTip(0, QDir::toNativeSeparators(file.path));
    item->setData(0, kPathRole, file.path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, file.on ? Qt::Checked : Qt::Unchecked);
    setRowColour(item, file.colour);
}

// Data and icon are set together so that the colour on screen is the one values() returns; change
// a row's colour only through here.
void EventsPage::setRowColour(QTreeWidgetItem* item, int colour) {
    item->setData(0, kColourRole, colour);
    item->setIcon(0, colourIcon(colour));
}

void EventsPage::updateButtons() {
    // Colour and remove act on the current row and need one; adding works on an empty list too.
    const bool chosen = m_files->currentItem() != nullptr;
    m_colour->setEnabled(chosen);
    m_remove->setEnabled(chosen);
}

void EventsPage::btnEventAddClick() {
    const QTreeWidgetItem* current = m_files->currentItem();
    // The dialog opens in the folder of the current row's file, as further calendar files often
    // lie together, or in the home folder when no row is current.
    const QString start = current ? QFileInfo(current->data(0, kPathRole).toString()).absolutePath() : QDir::homePath();
    const std::optional<QString> file = dialogs().chooseOpenFile(
        this, QStringLiteral("予定表ファイルを追加"), start,
        QStringLiteral("iCalendar ファイル (*.ics *.ICS);;すべてのファイル (*)"));
    if (!file) return;
    // A file named twice would show its appointments twice: the row it has is chosen instead.
    for (int i = 0; i < m_files->topLevelItemCount(); ++i) {
        if (m_files->topLevelItem(i)->data(0, kPathRole).toString() == *file) {
            // The existing row keeps its colour and check mark.
            m_files->setCurrentItem(m_files->topLevelItem(i));
            return;
        }
    }
    // The count is taken before the row is added, so with two rows the new file gets colour 2, the
    // third of the list. After a removal a colour can come round again, and from the seventh row
    // on the six colours repeat.
    addRow({*file, defaultEventColour(static_cast<size_t>(m_files->topLevelItemCount())), true});
    m_files->setCurrentItem(m_files->topLevelItem(m_files->topLevelItemCount() - 1));
    updateButtons();
}

void EventsPage::btnEventTintClick() {
    QTreeWidgetItem* item = m_files->currentItem();
    if (!item) return;
    const std::optional<QColor> chosen = dialogs().chooseColor(this, colorFromRef(item->data(0, kColourRole).toInt()));
    // A cancelled dialog leaves the row's colour as it was.
    if (chosen) setRowColour(item, refFromRgb(chosen->rgb()));
}

void EventsPage::btnEventRemoveClick() {
    // The item's destructor takes the row out of the tree, and deleting null does nothing when no
    // row is current. The calendar file on disk is not touched.
    delete m_files->currentItem();
    updateButtons();
}

}  // namespace tv
