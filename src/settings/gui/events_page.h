// The settings dialog's page "予定": the calendar files (.ics) whose appointments the day cells
// show, each with its colour and its own switch, and the switch of the whole layer.
#pragma once

#include "settings/event_settings.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class EventsPage : public QWidget {
    Q_OBJECT
public:
    explicit EventsPage(QWidget* parent = nullptr);

    void load(const EventSettings& settings);
    EventSettings values() const;

    // Handlers of the page's buttons.
    void btnEventAddClick();
    void btnEventTintClick();
    void btnEventRemoveClick();

private:
    void addRow(const EventFileSetting& file);
    void setRowColour(QTreeWidgetItem* item, int colour);
    void updateButtons();

    QCheckBox* m_ckShow = nullptr;
    QTreeWidget* m_files = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_colour = nullptr;
    QPushButton* m_remove = nullptr;
};

}  // namespace tv
