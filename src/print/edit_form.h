// TEditForm: the date data editor, a dialog laid out for editing holiday entries. It is created
// hidden at start and carries no behaviour: its buttons are not connected to anything.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace tv {

class TEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditForm(QWidget* parent = nullptr);

    QListWidget* lstEntries = nullptr;  // the entries of the list
    QLineEdit* edCaption = nullptr;     // the holiday's name
    QComboBox* cmbRule = nullptr;       // "毎月" or "第1" … "第6"
    QComboBox* cmbWeekday = nullptr;    // 日 … 土
    QSpinBox* sedFirstYear = nullptr;
    QSpinBox* sedLastYear = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;
};

}  // namespace tv
