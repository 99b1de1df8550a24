// Text entry on the page: the text box opened by a drag of the text tool, its four handles, and the
// commit that draws the text and records it when the box loses the keyboard focus.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "common/cp932.h"
#include "common/numbers.h"
#include "dialogs/dialogs.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "scribble/gml_record.h"

#include <QLabel>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <QPlainTextEdit>

namespace tv {
namespace {
const char* kHandleShown = "background: white; border: 1px solid black;";
const char* kHandleInvisible = "background: transparent; border: none;";
}  // namespace

void TCalForm::setHandleLook(QWidget* handle, bool visible) {
    handle->setStyleSheet(QString::fromLatin1(visible ? kHandleShown : kHandleInvisible));
}

void TCalForm::leaveTextBox() {
    // The box holds the window's focus even while another window is active; leaving it then must
    // commit the text all the same, or typing would be lost when the palette was used in between.
    if (!m_inputMemo || !m_inputMemo->isVisible()) return;  // not made yet: nothing typed
    if (m_inputMemo->hasFocus()) {
        m_inputMemo->clearFocus();  // the focus-out commits
    } else if (focusWidget() == m_inputMemo) {
        InputMemoExit();
        m_inputMemo->clearFocus();
    }
}

void TCalForm::hideTextBox() {
    // A tool chosen, the palette closed: the drag in progress ends, the text is committed.
    settleInput();
}

void TCalForm::settleInput() {
    endGesture();
    // The text being typed is committed into the month it was typed on, which is still the one in
    // the document; a box left already was committed when it was left.
    leaveTextBox();
    closeTextBox();
}

void TCalForm::closeTextBox() {
    if (m_inputMemo) {
        // The focus goes to the page first: hiding the focused box would move it on by itself, and
        // its leaving must find the text committed already.
        if (m_inputMemo->hasFocus() || focusWidget() == m_inputMemo) MainImg->setFocus(Qt::OtherFocusReason);
        m_inputMemo->hide();
    }
    for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
    HandleMode = -1;
}

void TCalForm::setTextFont(const QFont& font) { InputMemo()->setFont(font); }

void TCalForm::setTextColor(const QColor& color) {
    QPalette p = InputMemo()->palette();
    p.setColor(QPalette::Text, color);
    InputMemo()->setPalette(p);
}

bool TCalForm::openTextBox(QPoint at) {
    if (InputMemo()->isVisible()) {
        leaveTextBox();
        InputMemo()->hide();
    }
    if (m_doc->logFull()) {
        // The text just committed filled the log: no new box opens, as none opens on a full log,
        // and the drag's release does nothing.
        for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
        return false;
    }
    InputMemo()->clear();
    m_doc->forgetCommittedText();
    InputMemo()->show();
    InputMemo()->raise();
    // The box is a widget of the window: picture pixels become the window's own.
    const QPoint corner = MainImg->toWidget(at);
    InputMemo()->move(corner.x(), corner.y() + topPanelHeight());
    for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
    return true;
}

void TCalForm::spanTextBox(QPoint down, QPoint to) {
    // Spanned exactly between the two corners, in the window's pixels.
    const QPoint a = MainImg->toWidget(down), b = MainImg->toWidget(to);
    InputMemo()->setGeometry(std::min(a.x(), b.x()), std::min(a.y(), b.y()) + topPanelHeight(), std::abs(a.x() - b.x()),
                             std::abs(a.y() - b.y()));
}

void TCalForm::textBoxReady() {
    InputMemo()->show();
    InputMemo()->raise();
    InputMemo()->setFocus(Qt::MouseFocusReason);
    placeHandles();
}

void TCalForm::placeHandles() {
    const QRect b = InputMemo()->geometry();
    const int w = bvlPos->width(), h = bvlPos->height();
    bvlPos->move(b.left() - w / 2, b.top() - h / 2);
    bvlSize->move(b.left() + b.width() - w / 2, b.top() + b.height() - h / 2);
    bvlWidth->move(b.left() + b.width() - w / 2, b.top() + (b.height() - h) / 2);
    bvlHeight->move(b.left() + (b.width() - w) / 2, b.top() + b.height() - h / 2);
    for (QWidget* handle : {bvlPos, bvlSize, bvlWidth, bvlHeight}) {
        setHandleLook(handle, true);
        handle->show();
        handle->raise();
    }
    HandleMode = -1;
}

void TCalForm::bvlPosMouseDown(QWidget* handle, int, int) {
    if (!drawing().ScribbleMode) return;
    m_gesture.reset();
    if (drawing().DrawTool != Tool::Text) return;
    const QRect b = InputMemo()->geometry();
    const int tag = handle->property("tag").toInt();
    HandleMode = tag;
    if (tag == 1) {
        HandleOffsetX = handle->x();
        HandleOffsetY = handle->y();
    }
    if (tag == 2 || tag == 4) HandleOffsetX = b.width() - 5;
    if (tag == 3 || tag == 4) HandleOffsetY = b.height() - 5;
    for (QWidget* h : {bvlPos, bvlHeight, bvlSize, bvlWidth}) {
        if (h == handle) setHandleLook(h, false);
        else h->hide();
    }
}

void TCalForm::bvlPosMouseMove(QWidget*, int x, int y) {
    if (!drawing().ScribbleMode || HandleMode == -1) return;
    m_gesture.reset();
    if (drawing().DrawTool != Tool::Text) return;
    QRect b = InputMemo()->geometry();
    switch (HandleMode) {
    case 1:
        b.moveTopLeft(QPoint(x + HandleOffsetX, y + HandleOffsetY));
        break;
    case 2:
        b.setWidth(std::max(x + HandleOffsetX, 8));
        break;
    case 3:
        b.setHeight(std::max(y + HandleOffsetY, 8));
        break;
    case 4:
        b.setHeight(std::max(y + HandleOffsetY, 8));
        b.setWidth(std::max(x + HandleOffsetX, 8));
        break;
    default:
        break;
    }
    InputMemo()->setGeometry(b);
}

void TCalForm::bvlPosMouseUp(QWidget*, int, int) {
    if (!drawing().ScribbleMode) return;
    m_gesture.reset();
    if (drawing().DrawTool != Tool::Text) return;
    InputMemo()->show();
    InputMemo()->setFocus(Qt::MouseFocusReason);
    placeHandles();
}

void TCalForm::InputMemoExit() {
    if (!m_doc || m_closed) return;
    const QString text = InputMemo()->toPlainText();
    if (text.isEmpty() || m_doc->committedTextStands(text)) return;
    if (m_doc->logFull()) {
        // A full log accepts no object: the text stays in the box and nothing is drawn, so that
        // nothing is shown that a later display would not show again.
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
        return;
    }
    // The text's corner inside the box, in picture pixels; the font's points are sized at the picture's
    // resolution, so the text comes out as large as it was typed.
    const QRect b = InputMemo()->geometry();
    const QPoint corner = MainImg->toPicture(QPointF(b.left() + 2, b.top() - topPanelHeight() + 2));
    const int L = corner.x(), T = corner.y();
    const QPoint far = MainImg->toPicture(QPointF(b.left() + 2 + b.width(), b.top() - topPanelHeight() + 2 + b.height()));
    const QRect clip(L, T, far.x() - L, far.y() - T);

    const QFont f = InputMemo()->font();
    TextFields fields;
    fields.face = toCp932(f.family());
    fields.size = f.pointSize() > 0 ? f.pointSize() : 9;
    fields.bold = f.bold();
    fields.italic = f.italic();
    fields.underline = f.underline();
    fields.strikeOut = f.strikeOut();
    // A text of several lines keeps one record line per line.
    for (const QString& line : text.split(QLatin1Char('\n'))) fields.lines.push_back(toCp932(line));

    // The picture shows exactly what the replay of the record will show: the face and lines as read
    // from their bytes, each line under the one before at the font's line height, whole (the box
    // does not cut them), with the corner where the recorded point gives it back.
    FontState font;
    font.name = fromCp932(fields.face);
    font.size = fields.size;
    font.bold = fields.bold;
    font.italic = fields.italic;
    font.underline = fields.underline;
    font.strikeOut = fields.strikeOut;
    font.color = drawing().DrawColor;
    const int W = MainImg->clientWidth(), H = MainImg->clientHeight();
    const PointValue recorded = toPointValue(L, T, W, H);
    const int x = roundToInt(fromPointUnits(recorded.dx, W)), y = roundToInt(fromPointUnits(recorded.dy, H));
    Surface& s = MainImg->surface();
    s.setFont(font);
    s.setBrushStyle(BrushStyle::Clear);
    const int lineHeight = s.lineHeight();
    int top = y;
    QRect drawn;
    for (const std::string& line : fields.lines) {
        if (top >= s.height()) break;  // below the picture: nothing to show, as on replay
        const QString shown = fromCp932(line);
        s.textOut(x, top, shown);
        drawn |= QRect(x, top, std::max(s.textWidth(shown), 1), lineHeight);
        top += lineHeight;
    }
    s.setBrushStyle(BrushStyle::Solid);
    // Italic and synthetic bold reach a little past the measured width.
    const int margin = lineHeight / 2 + 3 * static_cast<int>(std::ceil(MainImg->scale()));
    showChangedPart(drawn.united(clip).adjusted(-margin, -margin, margin, margin));

    // The record: head, the corner as a point from the page's corner, the font and the lines.
    TextObject object;
    object.typed = text;
    object.lines = textHeadLines(drawing().DrawColor);
    object.lines.push_back(pointLine(recorded));
    for (std::string& line : textTailLines(fields)) object.lines.push_back(std::move(line));
    m_doc->commitText(object);
    showPaletteGauge();
}

}  // namespace tv
