/*
 * Builds two panels in the constructor, each with its own row layout, and leaves their outer
 * geometry to place. No layout manages the panels themselves, so they get their proper size only
 * when place is called; the window does that in each of its layout passes. The left row also
 * reports its minimum width, from which the window derives its own smallest width, so a button
 * added to that row raises the limit by itself.
 */
#include "app/button_bar.h"

#include "app/button_icons.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <algorithm>

namespace tv {
namespace {

// The fixed 25 x 25 size leaves a narrow rim around the 20 x 20 picture. The parent owns the
// button.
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

// A button with a caption and no picture.
QToolButton* captionButton(QWidget* parent, const char* name, const QString& hint, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setText(caption);
    // Only the height is fixed, so the width follows the caption.
    b->setFixedHeight(25);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TopPanel"));
    left = new QWidget(this);
    left->setObjectName(QStringLiteral("TopRPanel"));
    right = new QWidget(this);
    right->setObjectName(QStringLiteral("TopLPanel"));

    auto* row = new QHBoxLayout(left);
    // One pixel above and below a 25-pixel button makes 27, the height the window gives the bar.
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    btnClose = flatButton(left, "btnClose", QStringLiteral("終了 [Ctrl+Q]"), ButtonPicture::Close);
    // The close button carries its caption beside its picture.
    btnClose->setText(QStringLiteral("終了"));
    btnClose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // sizeHint is read only after the text and style are set. flatButton fixed the width at 25,
    // which would cut the caption off.
    btnClose->setFixedSize(btnClose->sizeHint().width(), 25);
    btnPrint = flatButton(left, "btnPrint", QStringLiteral("イメージの印刷 [Ctrl+P]"), ButtonPicture::Print);
    btnPrev = flatButton(left, "btnPrev", QStringLiteral("前月へ移動 [PageUp]"), ButtonPicture::Prev);
    btnNext = flatButton(left, "btnNext", QStringLiteral("次月へ移動 [PageDown]"), ButtonPicture::Next);
    btnCalChg = flatButton(left, "btnCalChg", QStringLiteral("年月を変更する"), ButtonPicture::Calendar);
    btnFind = flatButton(left, "btnFind", QStringLiteral("書いた文字を探す [Ctrl+F]"), ButtonPicture::Find);
    btnHistory = captionButton(left, "btnHistory", QStringLiteral("この月の履歴 [Ctrl+H]"), QStringLiteral("履歴"));
    btnYear = captionButton(left, "btnYear", QStringLiteral("1年を一覧する [Ctrl+Shift+Y]"), QStringLiteral("年"));
    // This list gives the order from left to right. Tab follows the order of creation, so keep the
    // two alike.
    for (QToolButton* b : {btnClose, btnPrint, btnPrev, btnNext, btnCalChg, btnFind, btnHistory, btnYear}) row->addWidget(b);
    row->addStretch();

    auto* tail = new QHBoxLayout(right);
    tail->setContentsMargins(1, 1, 1, 1);
    tail->setSpacing(1);
    btnProperty = flatButton(right, "btnProperty", QStringLiteral("ふわりもこぺったろぉ設定"), ButtonPicture::Property);
    btnSetting = new QToolButton(right);
    btnSetting->setObjectName(QStringLiteral("btnSetting"));
    btnSetting->setText(QStringLiteral("書きなぐり"));
    btnSetting->setToolTip(QStringLiteral("かきなぐりパレットを表示"));
    // A click flips the checked state before clicked is emitted, so a handler already sees the new
    // state.
    btnSetting->setCheckable(true);
    btnSetting->setAutoRaise(true);
    btnSetting->setIcon(buttonIcon(ButtonPicture::Scribble));
    btnSetting->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnSetting->setFixedHeight(25);
    btnSetting->setFocusPolicy(Qt::TabFocus);
    // The stretch comes first here, which pushes both buttons to the right edge.
    tail->addStretch();
    tail->addWidget(btnProperty);
    tail->addWidget(btnSetting);
}

// The layout's minimum includes margins and spacing but skips hidden widgets.
int ButtonBar::leftButtonsWidth() const { return left->layout() ? left->layout()->minimumSize().width() : 0; }

void ButtonBar::place(int w, int h) {
    setGeometry(0, 0, w, h);
    // At a width of 724 the right part starts at 587 and the left part is 587 wide. Below 137 the
    // right part stays at 0 and the left part shrinks to nothing.
    right->setGeometry(std::max(0, w - kRightWidth), 0, kRightWidth, h);
    left->setGeometry(0, 0, std::max(0, w - kRightWidth), h);
}

}  // namespace tv
