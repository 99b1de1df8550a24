// Mouse input on the page picture: scribble mode, the full log, the dispatch of the three mouse
// handlers to the tool groups, and the recording of points.
#include "app/cal_form.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "app/page_view.h"
#include "app/text_box.h"
#include "app/window_places.h"
#include "app/tool_groups.h"
#include "dialogs/desktop_place.h"
#include "dialogs/dialogs.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"

#include <QToolButton>

namespace tv {

void TCalForm::btnSettingClick() {
    endGesture();
    DrawingState& d = drawing();
    if (btnSetting->isChecked()) {
        if (!m_palette && m_makePalette) m_makePalette();
        // Placed beside the window only where a client places its windows; elsewhere the compositor
        // places it, as a tool window of the main window.
        m_places->placePaletteFirstTime(topPanelHeight());
        m_places->showPaletteAbove(false);
        d.ScribbleMode = true;
        updatePageCursor();
    } else {
        if (m_palette) m_palette->close();
        d.ScribbleMode = false;
        MainImg->setCursor(Qt::ArrowCursor);
        hideTextBox();
    }
}

void TCalForm::updatePageCursor() {
    const DrawingState& d = drawing();
    if (!d.ScribbleMode) {
        MainImg->setCursor(Qt::ArrowCursor);
        return;
    }
    if (d.DrawTool != Tool::Eraser || PageBitmap.eraserWidth < 1 || PageBitmap.eraserHeight < 1) {
        MainImg->setCursor(Qt::CrossCursor);
        return;
    }
    // The square the eraser restores, centred on the pointer, in the window's pixels: a dark and a
    // light outline, so it shows on any page.
    const double scale = MainImg->scale() > 0 ? MainImg->scale() : 1.0;
    const int w = std::clamp(static_cast<int>(std::lround(PageBitmap.eraserWidth / scale)), 6, 256);
    const int h = std::clamp(static_cast<int>(std::lround(PageBitmap.eraserHeight / scale)), 6, 256);
    QPixmap square(w, h);
    square.fill(Qt::transparent);
    {
        QPainter p(&square);
        p.setPen(Qt::black);
        p.drawRect(0, 0, w - 1, h - 1);
        p.setPen(Qt::white);
        p.drawRect(1, 1, w - 3, h - 3);
    }
    MainImg->setCursor(QCursor(square, w / 2, h / 2));
}

void TCalForm::scribbleModeEnded() {
    // A drag still in progress ends before the palette's closing redraws anything.
    endGesture();
    drawing().ScribbleMode = false;
    btnSetting->setChecked(false);
    MainImg->setCursor(Qt::ArrowCursor);
}

void TCalForm::showChangedPart(const QRect& part) {
    if (!part.isEmpty()) MainImg->showChanged(part);
}

void TCalForm::MainImgMouseDown(Qt::MouseButton button, int x, int y) {
    // Any press (a right click during a left drag, or a press whose drag lost its release) first
    // ends the drag in progress, so no object is left open in the log.
    endGesture();
    const DrawingState& d = drawing();
    if (!d.ScribbleMode || !m_doc || m_closed) return;
    if (m_doc->logFull()) {
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
        return;
    }
    if (button != Qt::LeftButton) return;
    // The drag keeps the tool it began with; a stylus pressed with its eraser end erases.
    const Tool tool = MainImg->pressedEnd() == PageView::PointerEnd::Eraser ? Tool::Eraser : d.DrawTool;
    GesturePage page;
    page.surface = &MainImg->surface();
    page.width = MainImg->clientWidth();
    page.height = MainImg->clientHeight();
    page.clean = &PageBitmap;
    page.stampPictures = &gml().StampPictures;
    page.stampMasks = &gml().StampMasks;
    TextBoxActions text;
    text.open = [this](QPoint at) { return m_textBox->open(at); };
    text.span = [this](QPoint down, QPoint to) { m_textBox->span(down, to); };
    text.ready = [this] { m_textBox->ready(); };
    m_gesture = makeGesture(tool, page, std::move(text));
    if (!m_gesture) return;
    showChangedPart(m_gesture->press(x, y));
    if (!m_gesture->holds()) m_gesture.reset();
}

void TCalForm::MainImgMouseMove(int x, int y) {
    if (!drawing().ScribbleMode || !m_doc || m_closed || !m_gesture) return;
    showChangedPart(m_gesture->move(x, y));
}

void TCalForm::MainImgMouseUp(Qt::MouseButton button, int x, int y) {
    if (button == Qt::RightButton) {
        endGesture();
        // The click follows what the user sees: a palette hidden or perhaps behind the window comes
        // forward; one in sight closes.
        if (btnSetting->isChecked() && m_palette && (!m_palette->isVisible() || m_places->paletteMayBeBehind())) {
            m_places->showPaletteAbove(true);
            return;
        }
        btnSetting->setChecked(!btnSetting->isChecked());
        btnSettingClick();
        return;
    }
    if (!drawing().ScribbleMode || !m_doc || m_closed) return;
    // Only the release of a drag still in progress finishes an object: a drag that something else
    // ended already (a month change, a right click, ...) leaves nothing for its late release to do.
    if (button != Qt::LeftButton || !m_gesture) return;
    const std::unique_ptr<Gesture> gesture = std::move(m_gesture);
    showChangedPart(gesture->release(x, y));
    showPaletteGauge();
}

void TCalForm::hideTextBox() {
    // A tool chosen, the palette closed: the drag in progress ends, the text is committed.
    settleInput();
}

void TCalForm::settleInput() {
    endGesture();
    // The text being typed is committed into the month it was typed on, which is still the one in
    // the document; a box left already was committed when it was left.
    m_textBox->leave();
    m_textBox->close();
}

void TCalForm::setTextFont(const QFont& font) { m_textBox->setFont(font); }

void TCalForm::setTextColor(const QColor& color) { m_textBox->setColor(color); }

}  // namespace tv
