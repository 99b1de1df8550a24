#include "app/text_box.h"

#include "app/page_view.h"
#include "common/cp932.h"
#include "common/numbers.h"
#include "dialogs/dialogs.h"
#include "palette/drawing_state.h"
#include "scribble/gml_record.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tv {
namespace {

constexpr int kHandleSize = 10;
const char* kHandleShown = "background: white; border: 1px solid black;";
const char* kHandleInvisible = "background: transparent; border: none;";
const QString kLogFull = QStringLiteral("スイマセン...　内部メモリの制限を越えたためこれ以上かけません。");

// A handle being dragged keeps the mouse, so it is made invisible rather than hidden.
void setHandleLook(QWidget* handle, bool visible) {
    handle->setStyleSheet(QString::fromLatin1(visible ? kHandleShown : kHandleInvisible));
}

}  // namespace

struct TextBox::Record {
    TextFields fields;
    PointValue recorded;  // the text's corner as a point from the page's corner
    QRect clip;           // the box's inside, in picture pixels
};

TextBox::TextBox(Host host) : QObject(host.window), m_host(std::move(host)) {
    struct HandleDef { const char* name; Qt::CursorShape cursor; };
    const HandleDef handles[] = {{"bvlPos", Qt::ArrowCursor}, {"bvlWidth", Qt::SizeHorCursor},
                                 {"bvlHeight", Qt::SizeVerCursor}, {"bvlSize", Qt::SizeFDiagCursor}};
    for (int tag = 1; tag <= 4; ++tag) {
        auto* w = new QFrame(m_host.window);
        w->setObjectName(QString::fromLatin1(handles[tag - 1].name));
        w->setProperty("tag", tag);
        w->setFrameShape(QFrame::Box);
        w->setAutoFillBackground(true);
        w->setFixedSize(kHandleSize, kHandleSize);
        w->setCursor(handles[tag - 1].cursor);
        w->hide();
        w->installEventFilter(this);
        m_handles[static_cast<size_t>(tag - 1)] = w;
    }
}

QPlainTextEdit* TextBox::edit() {
    if (m_edit) return m_edit;
    m_edit = new QPlainTextEdit(m_host.window);
    m_edit->setObjectName(QStringLiteral("InputMemo"));
    m_edit->setFrameShape(QFrame::Box);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setGeometry(0, 0, 105, 169);
    m_edit->setMinimumSize(0, 0);
    m_edit->hide();
    m_edit->stackUnder(handle(1));  // under its handles, over the picture
    if (m_host.watchKeys) m_host.watchKeys(m_edit);
    m_edit->installEventFilter(this);
    return m_edit;
}

bool TextBox::shown() const { return m_edit && m_edit->isVisible(); }

QString TextBox::typed() const { return shown() ? m_edit->toPlainText() : QString(); }

bool TextBox::typing() const {
    return shown() && m_host.window->focusWidget() == m_edit && !m_edit->toPlainText().isEmpty();
}

void TextBox::endHandleDrag() {
    if (m_handleMode == -1) return;
    m_handleMode = -1;
    if (shown()) placeHandles();
}

bool TextBox::open(QPoint at) {
    if (shown()) {
        leave();
        m_edit->hide();
    }
    MonthDocument* doc = m_host.document();
    if (doc->logFull()) {
        // The text just committed filled the log: no new box opens, as none opens on a full log,
        // and the drag's release does nothing.
        for (QWidget* h : m_handles) h->hide();
        dialogs().message(m_host.window, MessageIcon::Information, kLogFull);
        return false;
    }
    edit()->clear();
    doc->forgetCommittedText();
    m_edit->show();
    m_edit->raise();
    // The box is a widget of the window: picture pixels become the window's own.
    const QPoint corner = m_host.page->toWidget(at);
    m_edit->move(corner.x(), corner.y() + m_host.pageTop);
    for (QWidget* h : m_handles) h->hide();
    return true;
}

void TextBox::span(QPoint down, QPoint to) {
    // Spanned exactly between the two corners, in the window's pixels.
    const QPoint a = m_host.page->toWidget(down), b = m_host.page->toWidget(to);
    edit()->setGeometry(std::min(a.x(), b.x()), std::min(a.y(), b.y()) + m_host.pageTop, std::abs(a.x() - b.x()),
                        std::abs(a.y() - b.y()));
}

void TextBox::ready() {
    edit()->show();
    m_edit->raise();
    m_edit->setFocus(Qt::MouseFocusReason);
    placeHandles();
}

void TextBox::leave() {
    // The box holds the window's focus even while another window is active; leaving it then must
    // commit the text all the same, or typing would be lost when the palette was used in between.
    if (!shown()) return;  // not made yet, or put away: nothing typed
    if (m_edit->hasFocus()) {
        m_edit->clearFocus();  // the focus-out commits
    } else if (m_host.window->focusWidget() == m_edit) {
        commit();
        m_edit->clearFocus();
    }
}

void TextBox::close() {
    if (m_edit) {
        // The focus goes to the page first: hiding the focused box would move it on by itself, and
        // its leaving must find the text committed already.
        if (m_edit->hasFocus() || m_host.window->focusWidget() == m_edit) m_host.page->setFocus(Qt::OtherFocusReason);
        m_edit->hide();
    }
    for (QWidget* h : m_handles) h->hide();
    m_handleMode = -1;
}

void TextBox::setFont(const QFont& font) { edit()->setFont(font); }

void TextBox::setColor(const QColor& color) {
    QPalette p = edit()->palette();
    p.setColor(QPalette::Text, color);
    edit()->setPalette(p);
}

void TextBox::placeHandles() {
    const QRect b = edit()->geometry();
    QWidget* pos = handle(1);
    const int w = pos->width(), h = pos->height();
    pos->move(b.left() - w / 2, b.top() - h / 2);
    handle(4)->move(b.left() + b.width() - w / 2, b.top() + b.height() - h / 2);
    handle(2)->move(b.left() + b.width() - w / 2, b.top() + (b.height() - h) / 2);
    handle(3)->move(b.left() + (b.width() - w) / 2, b.top() + b.height() - h / 2);
    for (QWidget* each : m_handles) {
        setHandleLook(each, true);
        each->show();
        each->raise();
    }
    m_handleMode = -1;
}

void TextBox::handlePress(QWidget* pressed) {
    if (!drawing().ScribbleMode) return;
    m_host.dropGesture();
    if (drawing().DrawTool != Tool::Text) return;
    const QRect b = edit()->geometry();
    const int tag = pressed->property("tag").toInt();
    m_handleMode = tag;
    if (tag == 1) {
        m_handleOffsetX = pressed->x();
        m_handleOffsetY = pressed->y();
    }
    if (tag == 2 || tag == 4) m_handleOffsetX = b.width() - 5;
    if (tag == 3 || tag == 4) m_handleOffsetY = b.height() - 5;
    for (QWidget* h : m_handles) {
        if (h == pressed) setHandleLook(h, false);
        else h->hide();
    }
}

void TextBox::handleMove(int x, int y) {
    if (!drawing().ScribbleMode || m_handleMode == -1) return;
    m_host.dropGesture();
    if (drawing().DrawTool != Tool::Text) return;
    QRect b = edit()->geometry();
    switch (m_handleMode) {
    case 1:
        b.moveTopLeft(QPoint(x + m_handleOffsetX, y + m_handleOffsetY));
        break;
    case 2:
        b.setWidth(std::max(x + m_handleOffsetX, 8));
        break;
    case 3:
        b.setHeight(std::max(y + m_handleOffsetY, 8));
        break;
    case 4:
        b.setHeight(std::max(y + m_handleOffsetY, 8));
        b.setWidth(std::max(x + m_handleOffsetX, 8));
        break;
    default:
        break;
    }
    m_edit->setGeometry(b);
}

void TextBox::handleRelease() {
    if (!drawing().ScribbleMode) return;
    m_host.dropGesture();
    if (drawing().DrawTool != Tool::Text) return;
    edit()->show();
    m_edit->setFocus(Qt::MouseFocusReason);
    placeHandles();
}

TextBox::Record TextBox::recordOf(const QString& text) const {
    // The text's corner inside the box, in picture pixels; the font's points are sized at the
    // picture's resolution, so the text comes out as large as it was typed.
    const PageView& page = *m_host.page;
    const QRect b = m_edit->geometry();
    const QPoint corner = page.toPicture(QPointF(b.left() + 2, b.top() - m_host.pageTop + 2));
    const QPoint far = page.toPicture(QPointF(b.left() + 2 + b.width(), b.top() - m_host.pageTop + 2 + b.height()));
    Record r;
    r.clip = QRect(corner.x(), corner.y(), far.x() - corner.x(), far.y() - corner.y());
    r.recorded = toPointValue(corner.x(), corner.y(), page.clientWidth(), page.clientHeight());
    const QFont f = m_edit->font();
    r.fields.face = toCp932(f.family());
    r.fields.size = f.pointSize() > 0 ? f.pointSize() : 9;
    r.fields.bold = f.bold();
    r.fields.italic = f.italic();
    r.fields.underline = f.underline();
    r.fields.strikeOut = f.strikeOut();
    // A text of several lines keeps one record line per line.
    for (const QString& line : text.split(QLatin1Char('\n'))) r.fields.lines.push_back(toCp932(line));
    return r;
}

std::vector<std::string> TextBox::pendingObject() const {
    const QString text = typed();
    const MonthDocument* doc = m_host.document();
    if (text.isEmpty() || !doc || doc->committedTextStands(text)) return {};
    const Record r = recordOf(text);
    std::vector<std::string> lines = textHeadLines(drawing().DrawColor);
    lines.push_back(pointLine(r.recorded));
    for (std::string& line : textTailLines(r.fields)) lines.push_back(std::move(line));
    return lines;
}

void TextBox::commit() {
    MonthDocument* doc = m_host.document();
    if (!doc || !m_edit || m_host.closed()) return;
    const QString text = m_edit->toPlainText();
    if (text.isEmpty() || doc->committedTextStands(text)) return;
    if (doc->logFull()) {
        // A full log accepts no object: the text stays in the box and nothing is drawn, so that
        // nothing is shown that a later display would not show again.
        dialogs().message(m_host.window, MessageIcon::Information, kLogFull);
        return;
    }
    const Record r = recordOf(text);

    // The picture shows exactly what the replay of the record will show: the face and lines as read
    // from their bytes, each line under the one before at the font's line height, whole (the box
    // does not cut them), with the corner where the recorded point gives it back.
    PageView& page = *m_host.page;
    const QPoint corner = textCorner(r.recorded, page.clientWidth(), page.clientHeight());
    const int x = corner.x(), y = corner.y();
    Surface& s = page.surface();
    s.setFont(textFont(r.fields, drawing().DrawColor));
    s.setBrushStyle(BrushStyle::Clear);
    const int lineHeight = s.lineHeight();
    int top = y;
    QRect drawn;
    for (const std::string& line : r.fields.lines) {
        if (top >= s.height()) break;  // below the picture: nothing to show, as on replay
        const QString shown = fromCp932(line);
        s.textOut(x, top, shown);
        drawn |= QRect(x, top, std::max(s.textWidth(shown), 1), lineHeight);
        top += lineHeight;
    }
    s.setBrushStyle(BrushStyle::Solid);
    // Italic and synthetic bold reach a little past the measured width.
    const int margin = lineHeight / 2 + 3 * static_cast<int>(std::ceil(page.scale()));
    m_host.showChangedPart(drawn.united(r.clip).adjusted(-margin, -margin, margin, margin));

    // The record: head, the corner as a point from the page's corner, the font and the lines.
    TextObject object;
    object.typed = text;
    object.lines = textHeadLines(drawing().DrawColor);
    object.lines.push_back(pointLine(r.recorded));
    for (std::string& line : textTailLines(r.fields)) object.lines.push_back(std::move(line));
    doc->commitText(object);
    m_host.committed();
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        if (m_edit && watched == m_edit) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window is no exit from the text box; moving within this one is.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) commit();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || std::find(m_handles.begin(), m_handles.end(), w) == m_handles.end()) break;
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (event->type() == QEvent::MouseButtonPress) handlePress(w);
        else if (event->type() == QEvent::MouseMove) handleMove(p.x(), p.y());
        else handleRelease();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tv
