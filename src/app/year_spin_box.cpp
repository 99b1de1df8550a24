/*
 * Out-of-range years are let stand while they are typed, and fixup later moves them to the nearest
 * bound; both paths fold full-width digits first.
 */
#include "app/year_spin_box.h"

#include <QLineEdit>
#include <algorithm>

namespace tv {
namespace {

// An empty text passes, so both callers test for emptiness themselves.
bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Full-width digits (an input method in Japanese mode types them) become the ASCII ones, in place.
void foldDigits(QString& input) {
    for (QChar& c : input)
        if (c.isDigit() && c.unicode() >= 128) c = QChar(u'0' + c.digitValue());
}

}  // namespace

YearSpinBox::YearSpinBox(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setMaxLength(kMaxChars);
}

QValidator::State YearSpinBox::validate(QString& input, int& /*pos*/) const {
    foldDigits(input);
    if (input.size() > kMaxChars || !allDigits(input)) return QValidator::Invalid;
    if (input.isEmpty()) return QValidator::Intermediate;
    const int year = input.toInt();
    // Invalid would refuse the keystroke: with a minimum of 1900, the "1" that begins "1950" could
    // not be typed. Intermediate lets it stand until fixup.
    return year >= minimum() && year <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

void YearSpinBox::fixup(QString& input) const {
    foldDigits(input);
    const int year = input.isEmpty() || !allDigits(input) ? minimum() : std::clamp(input.toInt(), minimum(), maximum());
    input = QString::number(year);
}

}  // namespace tv
