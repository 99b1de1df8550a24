#include "settings/gui/spin_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace tv {
namespace {
constexpr int kArrowWidth = 14;

// Compatibility forms folded: full-width digits, signs and points become their ASCII forms, other
// scripts' decimal digits their ASCII digits, the decimal point '.'; blanks around it go.
QString asciiNumberText(const QString& text, QChar decimalPoint) {
    const QString folded = text.normalized(QString::NormalizationForm_KC).trimmed();
    QString ascii;
    ascii.reserve(folded.size());
    for (QChar c : folded) {
        if (c.isDigit()) ascii += QChar(u'0' + c.digitValue());
        else if (c == decimalPoint) ascii += QLatin1Char('.');
        else ascii += c;
    }
    return ascii;
}
}  // namespace

SpinEdit::SpinEdit(int minimum, int maximum, int maxChars, QWidget* parent)
    : QLineEdit(parent), m_min(minimum), m_max(maximum), m_maxChars(maxChars),
      m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    // The length limit is applied to typing only (see keyPressEvent): QLineEdit::setMaxLength would
    // also cut a longer text loaded from the settings.
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setCursor(Qt::ArrowCursor);
        b->setIconSize(QSize(6, 6));
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    setTextMargins(0, 0, kArrowWidth, 0);
}

std::optional<int> SpinEdit::value() const {
    // Full-width digits from an input method are the number they show: the arrows step from it and
    // the preview follows it.
    bool ok = false;
    const int v = asciiNumberText(text(), QLatin1Char('.')).toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

int SpinEdit::wholeNumberIn(const QString& text, int minimum, int maximum, QChar decimalPoint) {
    const QString ascii = asciiNumberText(text, decimalPoint);
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!number.match(ascii).hasMatch()) return minimum;
    bool ok = false;
    const double value = ascii.toDouble(&ok);  // C locale: '.' is the point
    if (!ok) return ascii.startsWith(QLatin1Char('-')) ? minimum : maximum;  // beyond what a double holds
    const double whole = std::nearbyint(value);     // half to even
    if (whole <= minimum) return minimum;
    if (whole >= maximum) return maximum;
    return static_cast<int>(whole);
}

void SpinEdit::clampToRange() {
    const QChar decimal = locale().decimalPoint().isEmpty() ? QLatin1Char('.') : locale().decimalPoint().front();
    const QString whole = QString::number(wholeNumberIn(text(), m_min, m_max, decimal));
    if (whole != text()) setText(whole);
}

void SpinEdit::stepBy(int steps) {
    const long long next = static_cast<long long>(value().value_or(m_min)) + steps;
    setText(QString::number(std::clamp<long long>(next, m_min, m_max)));
}

QSize SpinEdit::sizeHint() const {
    // Room for the widest number of the range, the frame and the arrows.
    const int chars = std::max(m_maxChars, 2);
    const int w = fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('0'))) + kArrowWidth + 14;
    return QSize(w, QLineEdit::sizeHint().height());
}

bool SpinEdit::acceptsTyped(const QString& typed) const {
    const QChar decimal = locale().decimalPoint().isEmpty() ? QLatin1Char('.') : locale().decimalPoint().front();
    for (QChar c : typed) {
        if (c.isDigit() && c.unicode() < 128) continue;
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == decimal) continue;
        return false;
    }
    return true;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: stepBy(1); return;
    case Qt::Key_Down: stepBy(-1); return;
    default: break;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.front().isPrint();
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!acceptsTyped(typed)) return;  // swallowed, like a refused key
        const int kept = static_cast<int>(text().size()) - static_cast<int>(selectedText().size());
        if (m_maxChars > 0 && kept + typed.size() > m_maxChars) return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent* event) {
    clampToRange();
    QLineEdit::focusOutEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    const int h = height() - 2;
    const int half = h / 2;
    m_up->setGeometry(width() - kArrowWidth - 1, 1, kArrowWidth, half);
    m_down->setGeometry(width() - kArrowWidth - 1, 1 + half, kArrowWidth, h - half);
}

}  // namespace tv
