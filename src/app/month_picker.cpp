/*
 * Builds the button bar's year and month controls on demand and answers for the picked month
 * before and after that. Until make() has run, the month lives in m_picked; afterwards the
 * controls hold it and m_picked is out of use. The control getters build the panel, while
 * setPicked, picked, hide, holds and isButton work without building it.
 */
#include "app/month_picker.h"

#include "app/year_spin_box.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace tv {

// The bar owns the picker as its QObject parent. The base is initialised first, so host.bar is
// read before host is moved from.
MonthPicker::MonthPicker(Host host) : QObject(host.bar), m_host(std::move(host)) {}

void MonthPicker::make() {
    if (m_panel) return;
    auto* panel = new QFrame(m_host.bar);
    panel->setObjectName(QStringLiteral("pnlPickYM"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // Hidden explicitly, so that inserting it into a visible bar's layout does not show it.
    panel->hide();
    auto* pick = new QHBoxLayout(panel);
    pick->setContentsMargins(2, 0, 2, 0);
    pick->setSpacing(3);
    QFont big = m_host.bar->font();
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
    auto* bar = static_cast<QBoxLayout*>(m_host.bar->layout());
    // A button that is not in this layout gives index -1, which puts the panel at 0, the front of
    // the bar.
    bar->insertWidget(bar->indexOf(m_host.after) + 1, panel);
    // Unlike watchKeys, choose and today are called unchecked: an empty function would throw on
    // the press.
    connect(choose, &QPushButton::clicked, this, [this] { m_host.choose(); });
    connect(today, &QPushButton::clicked, this, [this] { m_host.today(); });
    if (m_host.watchKeys) m_host.watchKeys(panel);
    m_panel = panel;
    m_year = year;
    m_month = month;
    m_choose = choose;
    m_today = today;
    // Invalid while no month has been set; the controls then keep their initial values.
    if (m_picked.isValid()) {
        year->setValue(m_picked.year());
        month->setCurrentIndex(m_picked.month() - 1);
    }
}

QFrame* MonthPicker::panel() {
    make();
    return m_panel;
}

QSpinBox* MonthPicker::year() {
    make();
    return m_year;
}

QComboBox* MonthPicker::month() {
    make();
    return m_month;
}

QPushButton* MonthPicker::chooseButton() {
    make();
    return m_choose;
}

QPushButton* MonthPicker::todayButton() {
    make();
    return m_today;
}

// The panel itself does not count, since a widget is not its own ancestor.
bool MonthPicker::holds(const QWidget* widget) const { return m_panel && widget && m_panel->isAncestorOf(widget); }

bool MonthPicker::isButton(const QWidget* widget) const {
    return m_panel && widget && (widget == m_choose || widget == m_today);
}

void MonthPicker::setPicked(int year, int month) {
    if (m_panel) {
        m_year->setValue(year);  // clamped to 1950..2099
        m_month->setCurrentIndex(month - 1);
        return;
    }
    // Clamped by hand while there is no year box: 1900 is kept as 1950.
    m_picked = QDate(std::clamp(year, 1950, 2099), month, 1);
}

QDate MonthPicker::picked() {
    if (!m_panel) return m_picked;
    m_year->interpretText();  // a typed year counts, brought into 1950..2099
    // List indexes start at 0, so 6 gives July; no selection (-1) counts as January.
    return QDate(m_year->value(), std::max(m_month->currentIndex(), 0) + 1, 1);
}

void MonthPicker::hide() {
    if (m_panel) m_panel->hide();
}

}  // namespace tv
