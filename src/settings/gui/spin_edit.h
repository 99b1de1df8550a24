// A number box with up and down arrows whose text is a setting's number text, kept as it is.
#pragma once

#include <QLineEdit>
#include <optional>

class QToolButton;

namespace tv {

// Unlike QSpinBox this box never rewrites a text it did not change: a loaded text that is not a
// number, or has a sign or leading zeros, is stored again exactly. Typing accepts only digits, the
// signs and the decimal separator; on leaving the box a number outside the range is replaced by the
// nearest bound, and a text that is no whole number stays as it is.
class SpinEdit : public QLineEdit {
    Q_OBJECT
public:
    SpinEdit(int minimum, int maximum, int maxChars, QWidget* parent = nullptr);

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int maxChars() const { return m_maxChars; }

    // The whole number the text holds, if it holds one.
    std::optional<int> value() const;
    // Replaces a number outside the range by the nearest bound; other texts stay.
    void clampToRange();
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
