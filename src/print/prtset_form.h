// TPrtsetForm: the print settings dialog "印刷設定" (margins in millimetres and the print method).
#pragma once

#include "scribble/gml.h"

#include <QDate>
#include <QDialog>
#include <QImage>
#include <QPrinter>
#include <functional>

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tv {

// What printing needs from the main window: its page picture, the month shown and its scribbles.
struct PrintSource {
    std::function<const QImage*()> pageImage;
    std::function<QDate()> currentDate;
    std::function<PageScribbles()> scribbles;
    // The picture's size in the window (without the display scale): pens keep its thickness on paper.
    std::function<QSize()> pictureSize;
    // The year of the month shown on paper: its twelve months on one landscape sheet, printed, and the
    // planner PDF written (each asks for its printer or file). The dialog offers them when given.
    std::function<void(int year)> printYear;
    std::function<void(int year)> writePlanner;
};

class TPrtsetForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrtsetForm(PrintSource source, QWidget* parent = nullptr);
    ~TPrtsetForm() override;

    // The one click handler of "印刷", "キャンセル" and the invisible "プリンタ設定".
    void btnPreviewClick(QObject* sender);

    // 1 for the own drawing routine, 0 for the stretched screen picture.
    int printMode() const;

    QSpinBox* sedUp = nullptr;
    QSpinBox* sedLeft = nullptr;
    QSpinBox* sedRight = nullptr;
    QSpinBox* sedDown = nullptr;
    QRadioButton* radRoutine = nullptr;
    QRadioButton* radBitmap = nullptr;
    // What is printed: the month shown, or its year on one sheet; and the planner PDF of that year.
    QRadioButton* radMonth = nullptr;
    QRadioButton* radYear = nullptr;
    QPushButton* btnPlanner = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnPrtSet = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSpinBox* marginEdit(const char* name);

    PrintSource m_source;
    // The printer the setup dialog chose; it is kept for the whole run, like the margins.
    QPrinter m_printer{QPrinter::HighResolution};
};

}  // namespace tv
