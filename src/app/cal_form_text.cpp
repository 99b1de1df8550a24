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
    endGesture();  // a tool chosen, the palette closed: the drag in progress ends first
    // Hiding the focused box moves the focus away, which commits its text first.
    leaveTextBox();
    if (m_inputMemo) m_inputMemo->hide();
    for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
}

void TCalForm::setTextFont(const QFont& font) { InputMemo()->setFont(font); }

void TCalForm::setTextColor(const QColor& color) {
    QPalette p = InputMemo()->palette();
    p.setColor(QPalette::Text, color);
    InputMemo()->setPalette(p);
}

QRect TCalForm::textPress(int x, int y) {
    if (InputMemo()->isVisible()) {
        leaveTextBox();
        InputMemo()->hide();
    }
    if (gml().LogFull) {
        // The text just committed filled the log: no new box opens, as none opens on a full log,
        // and the drag's release does nothing.
        for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
        MouseHeld = false;
        dialogs().message(this, MessageIcon::Information,
                          QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。"));
        return {};
    }
    InputMemo()->clear();
    m_committedText.reset();
    InputMemo()->show();
    InputMemo()->raise();
    DownX = x, DownY = y;
    // The box is a widget of the window: picture pixels become the window's own.
    const QPoint at = MainImg->toWidget(QPoint(x, y));
    InputMemo()->move(at.x(), at.y() + topPanelHeight());
    for (QWidget* h : {bvlPos, bvlSize, bvlWidth, bvlHeight}) h->hide();
    PreviewShown = false;
    return {};  // the text box opens; the picture is unchanged
}

QRect TCalForm::textMove(int x, int y) {
    const int top = topPanelHeight();
    const QPoint down = MainImg->toWidget(QPoint(DownX, DownY));
    const QPoint to = MainImg->toWidget(QPoint(x, y));
    const int left = down.x() < to.x() ? down.x() : to.x();
    const int width = down.x() < to.x() ? to.x() - down.x() : down.x() - to.x();
    const int boxTop = down.y() < to.y() ? down.y() : to.y();
    const int height = down.y() < to.y() ? to.y() - down.y() : down.y() - to.y();
    InputMemo()->setGeometry(left, boxTop + top, width, height);
    return {};
}

QRect TCalForm::textRelease(int, int) {
    InputMemo()->show();
    InputMemo()->raise();
    InputMemo()->setFocus(Qt::MouseFocusReason);
    placeHandles();
    return {};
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
    MouseHeld = false;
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
    MouseHeld = false;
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
    MouseHeld = false;
    if (drawing().DrawTool != Tool::Text) return;
    InputMemo()->show();
    InputMemo()->setFocus(Qt::MouseFocusReason);
    placeHandles();
}

bool TCalForm::committedTextStands(const QString& text) const {
    if (!m_committedText || m_committedText->text != text) return false;
    if (m_committedText->month != QDate(CurrentDate.year(), CurrentDate.month(), 1)) return true;  // its month is not shown
    // Undone or cleared since: the box's text is not on the page any more and is recorded anew.
    const CommittedText& c = *m_committedText;
    if (SaveString.size() < c.at + c.lines.size()) return false;
    for (size_t i = 0; i < c.lines.size(); ++i)
        if (SaveString[c.at + i] != c.lines[i]) return false;
    return true;
}

void TCalForm::InputMemoExit() {
    if (!m_logBound) return;
    const QString text = InputMemo()->toPlainText();
    if (text.isEmpty() || committedTextStands(text)) return;
    if (gml().LogFull) {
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

    PrevX = 0, PrevY = 0;
    const size_t at = SaveString.size();
    AddLogLines(textHeadLines(drawing().DrawColor));
    RecordPoint(L, T);
    AddLogLines(textTailLines(fields));
    EndScribbleObject();
    CommittedText committed{text, QDate(CurrentDate.year(), CurrentDate.month(), 1), at, {}};
    for (size_t i = at; i < SaveString.size(); ++i) committed.lines.emplace_back(SaveString[i]);
    m_committedText = std::move(committed);
    if (m_palette && m_palette->lblMem) m_palette->lblMem->setText(QStringLiteral("mem:") + QString::number(gml().ObjectCount));
}

}  // namespace tv
