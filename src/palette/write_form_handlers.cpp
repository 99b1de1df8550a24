// TWriteForm: the handlers of the tool, size, colour and font choices, the edit commands and the gauge.
#include "palette/write_form.h"

#include "common/cp932.h"
#include "dialogs/dialogs.h"
#include "palette/color_shape.h"
#include "palette/drawing_state.h"
#include "palette/palette_host.h"
#include "render/month_page.h"
#include "scribble/gml.h"
#include "settings/ini_main.h"
#include "surface/colorref.h"
#include "surface/fonts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <cmath>
#include <exception>

namespace tv {

namespace {

constexpr int kGaugeObjects = 900;
constexpr int kGaugeLines = 30000;
constexpr int kLineCapacity = 32768;
constexpr int kObjectCapacity = 1024;

}  // namespace

void TWriteForm::setDrawColor(int ref) {
    drawing().DrawColor = ref;
    m_nowColor->setColorRef(ref);
}

void TWriteForm::SelPenClick(Tool tool) {
    if (QAbstractButton* button = m_tools->button(storedValue(tool))) button->setChecked(true);
    drawing().DrawTool = tool;
    m_host.hideTextBox();
    m_host.toolChosen();
    m_settings.SetPaletteMode(storedValue(tool));
}

void TWriteForm::btnPenSize1Click(int size) {
    if (QAbstractButton* button = m_sizes->button(size)) button->setChecked(true);
    drawing().PenSize = size;
    m_settings.SetPalettePensize(size);
}

void TWriteForm::Shape2MouseDown(ColorShape* swatch, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    setDrawColor(swatch->colorRef());
    m_settings.SetPaletteColor(drawing().DrawColor);
}

void TWriteForm::btnColorClick() {
    const auto chosen = dialogs().chooseColor(this, colorFromRef(drawing().DrawColor));
    if (!chosen) return;
    setDrawColor(refFromColor(*chosen));
    m_settings.SetPaletteColor(drawing().DrawColor);
}

void TWriteForm::FontSettingClick() {
    // The dialog lists installed families: it starts on the one the stored face is drawn with, and
    // that family chosen again keeps the stored face name.
    const QString storedFace = m_textFont.family();
    QFont start = m_textFont;
    start.setFamily(installedFamily(storedFace));
    const auto chosen = dialogs().chooseTextFont(this, start, m_textColor);
    if (!chosen) return;
    m_textFont = chosen->font;
    if (m_textFont.family() == start.family()) m_textFont.setFamily(storedFace);
    m_textColor = chosen->color;
    m_host.setTextFont(m_textFont);
    m_host.setTextColor(m_textColor);
    m_settings.SetPaletteFontname(toCp932(m_textFont.family()));
    const int points = m_textFont.pointSize() > 0 ? m_textFont.pointSize()
                                                  : static_cast<int>(std::lround(m_textFont.pointSizeF()));
    m_settings.SetPaletteFontsize(points);
    m_settings.SetPaletteFontstyle(fontStyleSum(m_textFont));
}

void TWriteForm::SpeedButton7Click() {
    m_host.undoLastObject();
    ShowMemory();
}

void TWriteForm::keyPressEvent(QKeyEvent* event) {
    // The main window's keys work here too; it starts their handlers in turn with its own.
    if (m_host.paletteKey(event)) {
        event->accept();
        return;
    }
    // Backspace and the main window's keys for undo and redo.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier, ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (event->key() == Qt::Key_Backspace || (ctrl && event->key() == Qt::Key_Z)) {
        SpeedButton7Click();
        event->accept();
        return;
    }
    if ((ctrl && event->key() == Qt::Key_Y) || (ctrlShift && event->key() == Qt::Key_Z)) {
        m_host.redoLastObject();
        ShowMemory();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TWriteForm::btnClearClick() {
    m_host.NClearClick();
    ShowMemory();
}

void TWriteForm::btnOnTopClick() {
    const bool onTop = m_btnOnTop->isChecked();
    const bool shown = isVisible();
    // Changing the window's flags hides it; show it again where it was.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show();
    m_settings.SetFormStayontop(onTop);
}

void TWriteForm::btnCloseClick() {
    drawing().ScribbleMode = false;
    close();  // FormClose ends the text box after the on-top layers
}

void TWriteForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TWriteForm::FormClose() {
    // Scribble mode ends however the palette closes. The layers that lie over the scribbles cover
    // them again first; then the text being typed is committed, so it lies over those layers, and
    // the text box does not stay open on the page. A drawing error does not lose the typed text.
    drawing().ScribbleMode = false;
    m_host.scribbleModeEnded();
    std::exception_ptr error;
    try {
        m_host.drawMonthPage(static_cast<unsigned>(PagePart::SecondPass));
    } catch (...) {
        error = std::current_exception();
    }
    m_host.hideTextBox();
    m_host.pageChanged();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reportError(e);
        }
    }
}

void TWriteForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowMemory();
}

void TWriteForm::ShowMemory() {
    const PaletteHost::LogGauge gauge = m_host.logGauge();
    const int lines = gauge.lines;
    const int objects = gauge.objects;
    const QColor color = gauge.full ? colorFromRef(255) : palette().color(QPalette::WindowText);
    for (QLabel* label : {lblMem, lblObj}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        label->setPalette(p);
    }
    if (objects <= kGaugeObjects && lines <= kGaugeLines) {
        lblMem->hide();
        lblObj->hide();
        return;
    }
    lblMem->setText(QStringLiteral("mem:") + gaugePercent(lines, kLineCapacity));
    lblObj->setText(QStringLiteral("obj:") + gaugePercent(objects, kObjectCapacity));
    lblMem->show();
    lblObj->show();
}

}  // namespace tv
