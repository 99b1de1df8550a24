// The settings dialog's page "予定": the calendar files (.ics) whose appointments the day cells
// show, each with its colour and its own switch, and the switch of the whole layer.
#pragma once

#include "settings/event_settings.h"

#include <QDate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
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

    // The window's export of the typed texts as events, for the months from `from` to `to`; the
    // page offers it (from the month shown to the month shown, at first) only when it is set.
    using TextsExport = std::function<void(QWidget* parent, QDate from, QDate to)>;
    void setTextsExport(TextsExport exportTexts, QDate shown);

    // Handlers of the page's buttons.
    void btnEventAddClick();
    void btnEventTintClick();
    void btnEventRemoveClick();
    void btnTextsIcsClick();

private:
    void addRow(const EventFileSetting& file);
    void setRowColour(QTreeWidgetItem* item, int colour);
    void updateButtons();

    QCheckBox* m_ckShow = nullptr;
    QTreeWidget* m_files = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_colour = nullptr;
    QPushButton* m_remove = nullptr;
    QGroupBox* m_texts = nullptr;
    QDateEdit* m_textsFrom = nullptr;
    QDateEdit* m_textsTo = nullptr;
    TextsExport m_exportTexts;
};

}  // namespace tv
