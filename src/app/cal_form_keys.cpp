// The main window's command keys: undo and redo of the last object, the print dialog, closing, and
// today's month; the month picker's Enter and Escape, the text box's Escape, and the wheel over the
// page. A control being typed in keeps its keys.
#include "app/cal_form.h"
#include "app/month_picker.h"
#include "app/text_box.h"

#include "app/page_view.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFrame>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdlib>

namespace tv {
namespace {

// A control that edits text uses these keys itself (Home moves its cursor, Ctrl+Z undoes typing).
bool isTyping(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

}  // namespace

TCalForm::KeyCommand TCalForm::keyCommand(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Z: return KeyCommand::Undo;
        case Qt::Key_Y: return KeyCommand::Redo;
        case Qt::Key_P: return KeyCommand::Print;
        case Qt::Key_Q: return KeyCommand::Close;
        case Qt::Key_F: return KeyCommand::Find;
        case Qt::Key_H: return KeyCommand::History;
        default: return KeyCommand::None;
        }
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Z) return KeyCommand::Redo;
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_Y) return KeyCommand::Year;
    if (mods == Qt::NoModifier && key == Qt::Key_Home) return KeyCommand::Today;
    return KeyCommand::None;
}

bool TCalForm::commandKey(QKeyEvent* event) {
    const KeyCommand command = keyCommand(*event);
    if (command == KeyCommand::None) return false;
    const QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused) && isTyping(focused)) return false;
    // A drag on the page or a text box handle owns the input until it ends.
    if (gestureInProgress()) return true;
    oneAtATime([this, command] {
        switch (command) {
        case KeyCommand::Undo: undoClick(); break;
        case KeyCommand::Redo: redoLastObject(); break;
        case KeyCommand::Print: btnPrintClick(); break;
        case KeyCommand::Close: close(); break;
        case KeyCommand::Today: btnNowClick(); break;
        case KeyCommand::Find: btnFindClick(); break;
        case KeyCommand::History: btnHistoryClick(); break;
        case KeyCommand::Year: btnYearClick(); break;
        case KeyCommand::None: break;
        }
    });
    return true;
}

bool TCalForm::monthKey(const QKeyEvent& event) {
    const int key = event.key();
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown) return false;
    QToolButton* button = key == Qt::Key_PageUp ? btnPrev : btnNext;
    oneAtATime([this, button] { btnPrevClick(button); });
    return true;
}

bool TCalForm::pickerOrTextKey(QObject* watched, const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int key = event.key();
    auto* widget = qobject_cast<QWidget*>(watched);
    if (m_picker->holds(widget)) {
        // A button of the picker with the focus acts on its own Enter (本日へ移動 stays 本日へ移動).
        const bool button = m_picker->isButton(widget);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !button) {
            oneAtATime([this] { btnSelYMClick(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            oneAtATime([this] {
                if (!m_picker->panel()->isVisible()) return;
                m_picker->hide();
                MainImg->setFocus(Qt::OtherFocusReason);
            });
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Escape && m_textBox->madeEdit() && watched == m_textBox->madeEdit()) {
        // Ends the typing as a click elsewhere does: the text is committed; the box closes with its
        // handles, so no box stays on the page without a text being typed in it.
        oneAtATime([this] { settleInput(); });
        return true;
    }
    return false;
}

void TCalForm::MainImgWheel(const QWheelEvent& event) {
    if (m_closed || gestureInProgress()) return;
    const int delta = event.angleDelta().y();
    if (delta == 0) return;
    // A turn the other way starts afresh, so a pad that wobbles does not add up to a notch.
    if ((delta > 0) != (m_wheelSum > 0)) m_wheelSum = 0;
    m_wheelSum += delta;
    constexpr int kNotch = 120;  // one notch of a common wheel, in eighths of a degree
    while (std::abs(m_wheelSum) >= kNotch) {
        QToolButton* button = m_wheelSum > 0 ? btnPrev : btnNext;
        m_wheelSum += m_wheelSum > 0 ? -kNotch : kNotch;
        oneAtATime([this, button] { btnPrevClick(button); });
    }
}

bool TCalForm::paletteKey(QKeyEvent* event) {
    if (m_closed) return false;
    // Undo and redo from the palette end a drag still in progress first, as its Undo button does.
    const KeyCommand command = keyCommand(*event);
    const bool backspace = event->key() == Qt::Key_Backspace &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (backspace || command == KeyCommand::Undo) {
        oneAtATime([this] { undoClick(); });
        return true;
    }
    if (command == KeyCommand::Redo) {
        oneAtATime([this] {
            endGesture();
            redoLastObject();
        });
        return true;
    }
    return commandKey(event) || monthKey(*event);
}

void TCalForm::undoClick() {
    endGesture();
    if (m_closed || !m_doc) return;
    m_doc->undo();
    redrawPage();
    showPaletteGauge();
}

void TCalForm::undoLastObject() {
    // The palette's Undo, in turn with the window's handlers.
    oneAtATime([this] { undoClick(); });
}

void TCalForm::redoLastObject() {
    if (m_closed || !m_doc || !m_doc->canRedo()) return;
    m_doc->redo();
    redrawPage();
    showPaletteGauge();
}

PaletteHost::LogGauge TCalForm::logGauge() const {
    if (!m_doc) return {};
    return {static_cast<int>(m_doc->lines().size()), m_doc->objectCount(), m_doc->logFull()};
}

}  // namespace tv
