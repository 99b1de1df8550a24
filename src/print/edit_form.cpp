/*
 * Lays out a modal dialog with a list on top, a form of entry fields below it and a row of buttons
 * at the bottom, all in the constructor. The widgets kept in members pass through named(), which
 * gives each an object name equal to its member's name. Inner rows are built first and handed to
 * the outer layout, the only one constructed on the dialog itself.
 */
#include "print/edit_form.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tv {
namespace {

// Returns the widget with its concrete type, so creating, naming and assigning to a typed member
// fit in one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* yearEdit(QWidget* parent, const char* name, int value) {
    auto* edit = named(new QSpinBox(parent), name);
    // The range comes before the value: a new QSpinBox ends at 99 and would clamp 9999 to 99.
    edit->setRange(0, 9999);
    edit->setValue(value);
    return edit;
}

}  // namespace

TEditForm::TEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditForm"));
    setWindowTitle(QStringLiteral("日付データ編集"));
    setModal(true);

    lstEntries = named(new QListWidget(this), "lstEntries");
    edCaption = named(new QLineEdit(this), "edCaption");
    cmbRule = named(new QComboBox(this), "cmbRule");
    cmbRule->addItem(QStringLiteral("毎月"));
    // Index 0 is the monthly rule, so index n stands for 第n.
    for (int n = 1; n <= 6; ++n) cmbRule->addItem(QStringLiteral("第%1").arg(n));
    cmbWeekday = named(new QComboBox(this), "cmbWeekday");
    for (const char* day : {"日", "月", "火", "水", "木", "金", "土"}) cmbWeekday->addItem(QString::fromUtf8(day));
    sedFirstYear = yearEdit(this, "sedFirstYear", 0);
    sedLastYear = yearEdit(this, "sedLastYear", 9999);

    auto* rule = new QHBoxLayout;
    rule->addWidget(cmbRule);
    rule->addWidget(cmbWeekday);
    auto* years = new QHBoxLayout;
    years->addWidget(sedFirstYear);
    years->addWidget(sedLastYear);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("名称"), edCaption);
    fields->addRow(QStringLiteral("日付"), rule);
    fields->addRow(QStringLiteral("適用年 (開始・終了)"), years);

    btnAdd = named(new QPushButton(QStringLiteral("追加"), this), "btnAdd");
    btnUpdate = named(new QPushButton(QStringLiteral("更新"), this), "btnUpdate");
    btnSelect = named(new QPushButton(QStringLiteral("選択"), this), "btnSelect");
    btnDelete = named(new QPushButton(QStringLiteral("削除"), this), "btnDelete");
    btnClose = named(new QPushButton(QStringLiteral("閉じる"), this), "btnClose");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnUpdate, btnSelect, btnDelete}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstEntries);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

}  // namespace tv
