// The month picker's year box: a spin box that brings any typed year into its range.
#pragma once

#include <QSpinBox>

namespace tv {

// QSpinBox refuses a keystroke that makes the number larger than the range allows and, on leaving,
// puts the previous year back for a number below it. This box takes up to four digits as typed and,
// when it is left or its text is read (決定, a month change), brings the number to the nearest year
// of the range; an empty box gives the first year.
class YearSpinBox : public QSpinBox {
    Q_OBJECT
public:
    static constexpr int kMaxChars = 4;
    explicit YearSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace tv
