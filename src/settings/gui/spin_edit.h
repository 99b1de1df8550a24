// A number box with up and down arrows whose text is a setting's number text, kept as it is.
#pragma once

#include <QLineEdit>
#include <optional>

class QToolButton;

namespace tv {

// Unlike QSpinBox this box does not rewrite a loaded text while it is only shown: a text with a sign
// or leading zeros stays as loaded until the box is left or the dialog confirmed. Typing accepts only
// digits, the signs and the decimal separator; but text also arrives by pasting, dropping and input
// methods, so whenever the box loses the focus (and when the dialog is confirmed) its text becomes a
// whole number within the range, whatever route it came by. See wholeNumberIn for the rule.
class SpinEdit : public QLineEdit {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, int maxChars, QWidget* parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int maxChars() const { return m_maxChars; }

    // The whole number the text holds, if it holds one.
    std::optional<int> value() const;
    // Makes the text the whole number within the range that wholeNumberIn gives for it.
    void clampToRange();

    // The whole number within [minimum, maximum] that a text stands for: full-width and other
    // decimal digits and signs count as their ASCII forms, blanks around it are ignored, a leading
    // '+' or '-' counts, a decimal fraction ('.' or the locale's separator) rounds to the nearest
    // whole number with a half to the even one, and the result is clamped into the range. A text
    // that holds no number at all (empty, "abc", "1-2") gives the minimum, as an empty box does.
    static int wholeNumberIn(const QString& text, int minimum, int maximum, QChar decimalPoint = QLatin1Char('.'));
    // One step of the arrows: from the value (the minimum when the text is no number), within the range.
    void stepBy(int steps);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool acceptsTyped(const QString& typed) const;

    int m_min;
    int m_max;
    int m_maxChars;
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace tv
