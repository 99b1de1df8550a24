// TWriteForm: the window, its controls and the start-up from the settings.
#include "palette/write_form.h"

#include "common/cp932.h"
#include "dialogs/desktop_place.h"
#include "dialogs/window_place.h"
#include "palette/button_pictures.h"
#include "palette/color_shape.h"
#include "palette/drawing_state.h"
#include "palette/palette_host.h"
#include "settings/ini_main.h"
#include "surface/fonts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace tv {

namespace {

// The group boxes are as wide as this, and the close button ends at 376 + 25 = 401, six pixels
// above the bottom edge.
constexpr int kClientWidth = 137;
constexpr int kClientHeight = 407;

// The stamp tool button also reports the release of any mouse button over it, after its own click.
class StampToolButton : public QToolButton {
public:
    StampToolButton(QWidget* parent, std::function<void(Qt::MouseButton)> onRelease)
        : QToolButton(parent), m_onRelease(std::move(onRelease)) {}

protected:
    // The base class goes first because it emits the click: on a left release the stamp tool is
    // already chosen when the callback runs. A right release makes no click, so the callback is
    // all that hears of it. Releasing outside the button calls nothing, which lets the user drag
    // off to cancel.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QToolButton::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint())) m_onRelease(event->button());
    }

private:
    std::function<void(Qt::MouseButton)> m_onRelease;
};

// One row of the tool table: the object name, the tool whose stored value becomes the button's id,
// the place inside the pen group box, and the tooltip.
struct ToolPlace {
    const char* name;
    Tool tool;
    QRect place;
    const char16_t* hint;
};

// In creation order.
const ToolPlace kTools[] = {
    {"selLine", Tool::Line, {31, 17, 25, 25}, u"ライン"},
    {"selBox", Tool::Box, {56, 17, 25, 25}, u"四角"},
    {"selCircle", Tool::Circle, {81, 17, 25, 25}, u"円"},
    {"selStump", Tool::Stamp, {106, 17, 25, 25}, u"スタンプ"},
    {"SelPen", Tool::Pen, {6, 42, 27, 25}, u"ペン"},
    {"SelFont", Tool::Text, {31, 42, 25, 25}, u"文字"},
    {"selBoxFill", Tool::FilledBox, {56, 42, 25, 25}, u"塗りつぶし四角"},
    {"selCircleFill", Tool::FilledCircle, {81, 42, 25, 25}, u"塗りつぶし円"},
    {"selErase", Tool::Eraser, {106, 42, 25, 25}, u"消しゴム"},
};

// The third hint has no digit; the window has always shown it so.
const char16_t* const kSizeHints[] = {u"ペンサイズ　１", u"ペンサイズ　２", u"ペンサイズ　",
                                      u"ペンサイズ　４", u"ペンサイズ　５"};

// The swatches, row by row: left column then right column.
const int kSwatchColors[14] = {
    16777215, 8421504,   // white, grey
    12632256, 0,         // silver, black
    128, 32896,          // maroon, olive
    32768, 8388608,      // green, navy
    8388736, 255,        // purple, red
    8421376, 16711935,   // teal, fuchsia
    65535, 16711680,     // yellow, blue
};

QString u16(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace

// The whole must not be zero. A value above the whole gives more than 100%, as nothing is clamped.
// Example: 30001 of 32768 is 91.56 and gives "92%"; 1 of 8 is 12.5 and gives "13%".
QString gaugePercent(int value, int whole) {
    // The "##0" pattern rounds an exact half away from zero.
    const double share = static_cast<double>(value) * 100.0 / whole;
    return QString::number(static_cast<long long>(std::llround(share))) + QLatin1Char('%');
}

// The face is kept as stored, even when no such family is installed, because FontSettingClick
// compares against it and writes it back. An empty face takes the default one, and a size of zero
// or less leaves QFont's own default size.
QFont textFontFromSettings(const std::string& faceCp932, int pointSize, int styleSum) {
    QFont font(faceCp932.empty() ? defaultFaceName() : fromCp932(faceCp932));
    if (pointSize > 0) font.setPointSize(pointSize);
    // A sum outside 1..15 means plain, rather than having its low bits used: 5 is bold and
    // underlined, while 17 gives no style at all although its lowest bit is set.
    if (styleSum < 1 || styleSum > 15) styleSum = 0;
    font.setBold((styleSum & 1) != 0);
    font.setItalic((styleSum & 2) != 0);
    font.setUnderline((styleSum & 4) != 0);
    font.setStrikeOut((styleSum & 8) != 0);
    return font;
}

// The inverse of the style part of textFontFromSettings: bold, italic and struck out is 1 + 2 + 8
// = 11. QFont::bold() is also true for a semi-bold weight, so such a font comes back from the
// settings as plain bold.
int fontStyleSum(const QFont& font) {
    return (font.bold() ? 1 : 0) + (font.italic() ? 2 : 0) + (font.underline() ? 4 : 0) +
           (font.strikeOut() ? 8 : 0);
}

// The settings and the host are kept by reference and must outlive the window. The host is also
// called from inside this constructor, through FormCreate, so it has to be ready for hideTextBox,
// toolChosen and setTextFont before the palette exists for its owner.
TWriteForm::TWriteForm(TIni_Main& settings, PaletteHost& host, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_settings(settings), m_host(host) {
    setObjectName(QStringLiteral("WriteForm"));
    // The hints show while the main window is the active one too, as it mostly is while drawing.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setWindowTitle(u16(u"パレット"));
    setFixedSize(kClientWidth, kClientHeight);
    // Sized in pixels, not points, because all controls sit at fixed pixel positions and text that
    // grew with the font resolution would no longer fit them.
    QFont font(installedFamily(defaultFaceName()));
    font.setPixelSize(12);
    setFont(font);

    buildPenBox();
    buildEditBox();
    buildColorBox();
    buildStampMenu();

    auto* btnClose = makeButton(this, "btnClose", QRect(8, 376, 121, 25), u16(u"閉じる"));
    btnClose->setText(u16(u"閉じる"));
    btnClose->setIcon(closePicture());
    connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });

    // Must come after the builders: it checks buttons in both groups, sets the colour box and
    // reads the on-top button, all of which are null until then.
    FormCreate();
}

TWriteForm::~TWriteForm() = default;

// Shared set-up of the palette's buttons. The place is relative to the parent given. The style
// shows text beside the picture; callers with a picture alone switch it to icon only afterwards.
QToolButton* TWriteForm::makeButton(QWidget* parent, const char* name, const QRect& place,
                                    const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    // A click must not take the keyboard focus, so that key presses still reach the window's own
    // keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kButtonPictureSize, kButtonPictureSize));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

void TWriteForm::buildPenBox() {
    m_boxPen = new QGroupBox(u16(u"かきなぐりペン"), this);
    m_boxPen->setObjectName(QStringLiteral("BoxPen"));
    m_boxPen->setGeometry(0, 8, 137, 137);

    m_tools = new QButtonGroup(this);
    m_tools->setExclusive(true);
    for (const ToolPlace& t : kTools) {
        QToolButton* button;
        if (t.tool == Tool::Stamp) {
            // Built by hand because makeButton creates a plain QToolButton, which has no release
            // callback. The settings below repeat those of makeButton, so a change there belongs
            // here too.
            m_selStump = new StampToolButton(m_boxPen, [this](Qt::MouseButton b) { selStumpMouseUp(b); });
            button = m_selStump;
            button->setObjectName(QLatin1String(t.name));
            button->setGeometry(t.place);
            button->setAutoRaise(true);
            button->setToolTip(u16(t.hint));
            button->setFocusPolicy(Qt::NoFocus);
            button->setIconSize(QSize(kButtonPictureSize, kButtonPictureSize));
        } else {
            button = makeButton(m_boxPen, t.name, t.place, u16(t.hint));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
        button->setCheckable(true);
        button->setIcon(toolPicture(t.tool));
        // The id is the tool's stored value; SelPenClick finds the button to check by the same
        // number.
        m_tools->addButton(button, storedValue(t.tool));
    }
    // idClicked comes from clicks and not from setChecked, so SelPenClick can check the button
    // itself without being called again.
    connect(m_tools, &QButtonGroup::idClicked, this, [this](int id) { SelPenClick(toolFromStored(id)); });

    m_sizes = new QButtonGroup(this);
    m_sizes->setExclusive(true);
    // The left edges are 24 apart, the width of a button, so the five buttons touch without
    // overlapping.
    const int lefts[5] = {7, 31, 55, 79, 103};
    for (int size = 1; size <= 5; ++size) {
        const QByteArray name = "btnPenSize" + QByteArray::number(size);
        auto* button = makeButton(m_boxPen, name.constData(), QRect(lefts[size - 1], 82, 24, 25),
                                  u16(kSizeHints[size - 1]));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setCheckable(true);
        button->setIcon(penSizePicture(size));
        // The id is the pen size itself, 1..5, and goes straight to btnPenSize1Click.
        m_sizes->addButton(button, size);
    }
    connect(m_sizes, &QButtonGroup::idClicked, this, [this](int size) { btnPenSize1Click(size); });

    auto* fontSetting = makeButton(m_boxPen, "FontSetting", QRect(8, 112, 121, 19), u16(u"文字出力のフォント設定"));
    fontSetting->setText(u16(u"フォント設定"));
    fontSetting->setIcon(fontPicture());
    // Smaller than the usual picture, as this button is only 19 pixels high.
    fontSetting->setIconSize(QSize(14, 14));
    connect(fontSetting, &QToolButton::clicked, this, [this] { FontSettingClick(); });
}

void TWriteForm::buildEditBox() {
    m_groupBox1 = new QGroupBox(u16(u"かきなぐり編集"), this);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));
    m_groupBox1->setGeometry(0, 152, 137, 73);

    auto* undo = makeButton(m_groupBox1, "SpeedButton7", QRect(10, 16, 63, 25), u16(u"元に戻す [Ctrl+Z]"));
    undo->setText(QStringLiteral("Undo"));
    undo->setIcon(undoPicture());
    connect(undo, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });

    auto* clear = makeButton(m_groupBox1, "btnClear", QRect(10, 40, 63, 25), u16(u"かきなぐりデータの初期化"));
    clear->setText(u16(u"全削除"));
    clear->setIcon(clearPicture());
    connect(clear, &QToolButton::clicked, this, [this] { btnClearClick(); });

    m_btnOnTop = makeButton(m_groupBox1, "btnOnTop", QRect(106, 16, 25, 25),
                            u16(u"パレットウィンドウを常に一番上に表示"));
    m_btnOnTop->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_btnOnTop->setCheckable(true);
    m_btnOnTop->setIcon(pinPicture());
    // Connected to clicked, not toggled: the setChecked in FormCreate does not run the handler,
    // which is why FormCreate calls it explicitly.
    connect(m_btnOnTop, &QToolButton::clicked, this, [this] { btnOnTopClick(); });

    QFont gaugeFont(QStringLiteral("ＭＳ ゴシック"));
    gaugeFont.setPixelSize(11);
    lblMem = new QLabel(QStringLiteral("mem:"), m_groupBox1);
    lblMem->setObjectName(QStringLiteral("lblMem"));
    lblObj = new QLabel(QStringLiteral("obj:"), m_groupBox1);
    lblObj->setObjectName(QStringLiteral("lblObj"));
    // One line of the 11-pixel font apart: the two lines would otherwise overlap by three pixels.
    lblMem->setGeometry(81, 45, 54, 11);
    lblObj->setGeometry(81, 56, 54, 11);
    for (QLabel* label : {lblMem, lblObj}) label->setFont(gaugeFont);
}

void TWriteForm::buildColorBox() {
    m_boxPal = new QGroupBox(u16(u"かきなぐり色"), this);
    m_boxPal->setObjectName(QStringLiteral("BoxPal"));
    m_boxPal->setGeometry(0, 232, 137, 137);

    // The caption on two lines beside its picture: on one line it needs more than the group's width
    // beside the swatches, and was cut to カス…ラー.
    auto* btnColor = makeButton(m_boxPal, "btnColor", QRect(46, 16, 85, 38), QString());
    btnColor->setText(u16(u"カスタム\nカラー"));
    btnColor->setIcon(colorPicture());
    btnColor->setIconSize(QSize(14, 14));
    connect(btnColor, &QToolButton::clicked, this, [this] { btnColorClick(); });

    // Black is only a placeholder until FormCreate sets the stored colour. Its pressed signal is
    // left unconnected, so clicking this box changes nothing.
    m_nowColor = new ColorShape(0, m_boxPal);
    m_nowColor->setObjectName(QStringLiteral("NowColor"));
    m_nowColor->setGeometry(56, 64, 65, 57);
    // Created after the colour box and under the same parent, so it is stacked above it and the
    // caption shows over the colour. Being disabled and transparent to the mouse, it acts as a
    // label.
    auto* caption = new QToolButton(m_boxPal);
    caption->setObjectName(QStringLiteral("NowColorCaption"));
    caption->setGeometry(64, 72, 49, 41);
    caption->setAutoRaise(true);
    caption->setText(u16(u"現在の色"));
    caption->setEnabled(false);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int i = 0; i < 14; ++i) {
        auto* swatch = new ColorShape(kSwatchColors[i], m_boxPal);
        // The names run from Shape2 to Shape15.
        swatch->setObjectName(QStringLiteral("Shape%1").arg(i + 2));
        // Even indexes go left, odd ones right, a row for every two. The step is 16 but the size
        // 17, so neighbours share one outline pixel instead of showing a double line. Index 13
        // lands at x 24, y 16 + 6 * 16 = 112.
        swatch->setGeometry(i % 2 == 0 ? 8 : 24, 16 + (i / 2) * 16, 17, 17);
        connect(swatch, &ColorShape::pressed, this,
                [this, swatch](Qt::MouseButton button) { Shape2MouseDown(swatch, button); });
    }
}

// Restores the palette by running the same handlers as the controls, so the buttons, the shared
// drawing state and the host all agree from the start. Those handlers also pass the values to the
// settings, so a corrected tool or pen size replaces the stored one.
void TWriteForm::FormCreate() {
    const auto& form = m_settings.Form;
    const auto& palette = m_settings.Palette;
    // Onto the primary screen when its own is gone. Where the compositor places windows, it does.
    if (platformPlacesWindows()) move(reachablePlace(QPoint(form.left2, form.top2), size()));
    m_btnOnTop->setChecked(form.stayontop);
    // Sets the drawing state and the colour box directly, with nothing to write back, since the
    // colour is taken as it was stored.
    setDrawColor(palette.color);
    // A stored tool without a button (the object move, or no tool at all) starts with the pen.
    const Tool tool = toolFromStored(palette.mode);
    // A stored 8 starts with the stamp; 10, 0 or 42 all become the object move in toolFromStored
    // and so start with the pen.
    SelPenClick(hasPaletteButton(tool) ? tool : Tool::Pen);
    // Anything outside 2..5 becomes 1, so 0 or 9 cannot reach the size group, which has no button
    // for them.
    btnPenSize1Click(palette.pensize >= 2 && palette.pensize <= 5 ? palette.pensize : 1);
    m_textFont = textFontFromSettings(palette.fontname, palette.fontsize, palette.fontstyle);
    m_host.setTextFont(m_textFont);
    // Relies on the check state set above. The window is not visible yet, so the handler only sets
    // the flag and the setting, and the palette stays hidden until the main window shows it.
    btnOnTopClick();
}

// Sums the offsets of the window, the pen group and the stamp button, then goes 20 pixels below
// the button's height. With the frame at (100, 200) the result is x = 100 + 0 + 106 = 206 and y =
// 200 + 8 + 17 + 25 + 20 = 270.
QPoint TWriteForm::stampMenuPoint() const {
    // The window's edges here are those of the whole window, frame included.
    const QPoint window = frameGeometry().topLeft();
    return QPoint(window.x() + m_boxPen->x() + m_selStump->x(),
                  window.y() + m_boxPen->y() + m_selStump->y() + m_selStump->height() + 20);
}

}  // namespace tv
