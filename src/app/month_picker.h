// The month picker of the button bar: a year box (1950..2099), a month list, 決定 and 本日へ移動,
// in a sunken panel right after the button that shows it. It is made when first asked for, so that
// the start does not build hidden controls for the first frame; until then it keeps the month it
// would hold.
#pragma once

#include <QDate>
#include <QObject>
#include <functional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tv {

class MonthPicker : public QObject {
    Q_OBJECT
public:
    struct Host {
        QWidget* bar = nullptr;    // the button bar the panel goes into
        QWidget* after = nullptr;  // the button it follows there
        std::function<void()> choose;  // 決定 pressed
        std::function<void()> today;   // 本日へ移動 pressed
        std::function<void(QWidget*)> watchKeys;  // the window sees the picker's keys first
    };
    explicit MonthPicker(Host host);

    // The controls, made when first asked for.
    QFrame* panel();
    QSpinBox* year();
    QComboBox* month();
    QPushButton* chooseButton();
    QPushButton* todayButton();
    // The panel once made; null before.
    QFrame* madePanel() const { return m_panel; }
    // `widget` is a control of the picker (false while it is not made).
    bool holds(const QWidget* widget) const;
    // `widget` is one of the picker's two buttons.
    bool isButton(const QWidget* widget) const;

    // The year (brought into 1950..2099 as the year box does) and month the picker holds.
    void setPicked(int year, int month);
    // The month the picker holds, a year typed but not yet entered included (the first of the month).
    QDate picked();
    // The panel shown or hidden (nothing is made to hide it).
    void hide();

private:
    void make();

    Host m_host;
    QFrame* m_panel = nullptr;
    QSpinBox* m_year = nullptr;
    QComboBox* m_month = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_today = nullptr;
    QDate m_picked;  // what the picker holds while it is not made
};

}  // namespace tv
