// The button bar across the top of the main window (TopPanel): on the left (TopRPanel) 終了, print,
// the previous and next month, the month picker's button, search, 履歴 and the year; on the right
// (TopLPanel) the settings and the scribble palette's toggle. It only holds and lays out the
// buttons: the window connects them to its handlers.
#pragma once

#include <QWidget>

class QToolButton;

namespace tv {

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent);

    // The width the left buttons need side by side (the month picker's too while it is open).
    int leftButtonsWidth() const;

    QWidget* left = nullptr;   // TopRPanel
    QWidget* right = nullptr;  // TopLPanel
    QToolButton* btnClose = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnPrev = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnCalChg = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* btnHistory = nullptr;
    QToolButton* btnYear = nullptr;
    QToolButton* btnProperty = nullptr;
    QToolButton* btnSetting = nullptr;

    // The right part's width.
    static constexpr int kRightWidth = 137;

    // The bar across the top of its window, `width` wide and `height` high, its two parts in it.
    void place(int width, int height);
};

}  // namespace tv
