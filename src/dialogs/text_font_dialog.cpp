/*
 * Lets the user pick a font and a colour together by embedding Qt's font chooser above a colour
 * list and the OK and Cancel buttons. The constructor fills the list and selects the starting
 * colour; each entry carries its QColor as item data. The getters read the child widgets directly,
 * so they give what is selected at that moment, whether the dialog was accepted or cancelled.
 */
#include "dialogs/text_font_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace tv {
namespace {

struct NamedColor {
    const char16_t* name;
    QRgb rgb;
};

// The sixteen basic colours, in the order the desktop's font dialog lists them.
const NamedColor kBasicColors[] = {
    {u"黒", 0x000000}, {u"栗色", 0x800000}, {u"緑", 0x008000}, {u"オリーブ", 0x808000},
    {u"紺", 0x000080}, {u"紫", 0x800080}, {u"青緑", 0x008080}, {u"灰色", 0x808080},
    {u"銀", 0xC0C0C0}, {u"赤", 0xFF0000}, {u"黄緑", 0x00FF00}, {u"黄", 0xFFFF00},
    {u"青", 0x0000FF}, {u"赤紫", 0xFF00FF}, {u"水色", 0x00FFFF}, {u"白", 0xFFFFFF},
};

QIcon swatch(const QColor& color) {
    QPixmap p(16, 12);
    p.fill(color);
    return QIcon(p);
}

}  // namespace

TextFontDialog::TextFontDialog(const QFont& font, const QColor& color, QWidget* parent)
    : QDialog(parent), m_fonts(new QFontDialog(font, this)), m_colors(new QComboBox(this)) {
    setObjectName(QStringLiteral("TextFontDialog"));
    setWindowTitle(QFontDialog::tr("Select Font"));
    // Qt's own font chooser, shown inside this dialog with the colour list and the buttons below it.
    m_fonts->setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::NoButtons);
    // A QFontDialog is a window of its own even when it has a parent; this flag turns it into a
    // plain child that the layout can hold.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setCurrentFont(font);

    m_colors->setObjectName(QStringLiteral("colorList"));
    // QColor::rgb() sets the top byte to 0xFF and the table leaves it 0, so red, 0xFFFF0000, is
    // cut to 0xFF0000 to match.
    const QRgb start = color.rgb() & 0xFFFFFF;
    int startIndex = -1;
    for (const NamedColor& c : kBasicColors) {
        if (c.rgb == start) startIndex = m_colors->count();
        m_colors->addItem(swatch(QColor(c.rgb)), QString::fromUtf16(c.name), QColor(c.rgb));
    }
    // A colour outside the table gets its own entry, so accepting without a change gives it back
    // as it came, alpha included.
    if (startIndex < 0) {
        startIndex = m_colors->count();
        m_colors->addItem(swatch(color), QStringLiteral("カスタム"), color);
    }
    m_colors->setCurrentIndex(startIndex);

    auto* colorRow = new QHBoxLayout;
    auto* colorLabel = new QLabel(QStringLiteral("色(&C):"), this);
    colorLabel->setBuddy(m_colors);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_colors);
    colorRow->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
}

QFont TextFontDialog::chosenFont() const { return m_fonts->currentFont(); }

QColor TextFontDialog::chosenColor() const { return m_colors->currentData().value<QColor>(); }

}  // namespace tv
