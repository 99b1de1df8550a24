// TWriteForm: the palette window that chooses tool, pen size, colour, text font and stamp, undoes,
// clears, and shows how full the scribble log is.
#pragma once

#include "palette/tool.h"

#include <QFont>
#include <QPoint>
#include <QWidget>
#include <string>

class QAbstractButton;
class QActionGroup;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QToolButton;

namespace tv {

class ColorShape;
class PaletteHost;
class TIni_Main;

// "##0" followed by "%": the share value / whole as a whole percentage, halves rounded away from zero.
QString gaugePercent(int value, int whole);

// Face, size and the style sum (1 bold, 2 italic, 4 underline, 8 strike-out) of the text tool's font.
QFont textFontFromSettings(const std::string& faceCp932, int pointSize, int styleSum);
int fontStyleSum(const QFont& font);

// The main window shows the palette with show() and ends it with close(): closing, by any way, ends
// scribble mode and draws the on-top layers again; a bare hide() does neither.
class TWriteForm : public QWidget {
    Q_OBJECT
public:
    // Builds the window hidden and restores the palette from the settings (FormCreate).
    TWriteForm(TIni_Main& settings, PaletteHost& host, QWidget* parent = nullptr);
    ~TWriteForm() override;

    // Refreshes the gauge of the scribble log. Called by the main window after every finished object
    // and every change of month.
    void ShowMemory();

    // The gauge label the main window's text commit writes the object count into.
    QLabel* lblMem = nullptr;
    QLabel* lblObj = nullptr;

    // The font the text tool starts with and the font dialog opens with.
    const QFont& textFont() const { return m_textFont; }
    const QColor& textColor() const { return m_textColor; }

    // The stamp menu and where it opens; the stamp tool button opens it at stampMenuPoint().
    QMenu* mnuStump = nullptr;
    QPoint stampMenuPoint() const;

    // The handlers, public so the main window and tests can run them as the controls do.
    void SelPenClick(Tool tool);
    void btnPenSize1Click(int size);
    void Shape2MouseDown(ColorShape* swatch, Qt::MouseButton button);
    void btnColorClick();
    void FontSettingClick();
    void SpeedButton7Click();
    void btnClearClick();
    void btnOnTopClick();
    void btnCloseClick();
    void selStumpMouseUp(Qt::MouseButton button);
    void mnuStumpPopup();
    void mniSt1Click(int slot);

protected:
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void showEvent(QShowEvent* event) override;    // FormShow
    void keyPressEvent(QKeyEvent* event) override; // FormKeyDown

private:
    void buildPenBox();
    void buildEditBox();
    void buildColorBox();
    void buildStampMenu();
    void FormCreate();
    void FormClose();
    void setDrawColor(int ref);
    QToolButton* makeButton(QWidget* parent, const char* name, const QRect& place, const QString& hint);

    TIni_Main& m_settings;
    PaletteHost& m_host;
    QFont m_textFont;
    QColor m_textColor = Qt::black;  // the colour the font dialog last gave; not stored in the settings

    QGroupBox* m_boxPen = nullptr;
    QGroupBox* m_groupBox1 = nullptr;
    QGroupBox* m_boxPal = nullptr;
    QButtonGroup* m_tools = nullptr;
    QButtonGroup* m_sizes = nullptr;
    QToolButton* m_selStump = nullptr;
    QToolButton* m_btnOnTop = nullptr;
    ColorShape* m_nowColor = nullptr;
    QActionGroup* m_stampItems = nullptr;
};

}  // namespace tv
