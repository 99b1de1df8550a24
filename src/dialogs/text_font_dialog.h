// The font dialog of the text tool: the platform's font choice with a colour beside it, as the
// desktop font dialog this program comes from offers.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

namespace tv {

class TextFontDialog : public QDialog {
    Q_OBJECT
public:
    TextFontDialog(const QFont& font, const QColor& color, QWidget* parent = nullptr);

    QFont chosenFont() const;
    QColor chosenColor() const;

    // The colour list: the sixteen basic colours, and the starting colour when it is none of them.
    QComboBox* colorList() const { return m_colors; }
    QFontDialog* fontChooser() const { return m_fonts; }

private:
    QFontDialog* m_fonts;
    QComboBox* m_colors;
};

}  // namespace tv
