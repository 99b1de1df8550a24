// Layout of the settings dialog: the five pages, their groups and controls, and the buttons at the right.
#include "settings/gui/property_form.h"

#include "settings/gui/events_page.h"
#include "settings/gui/color_swatch.h"
#include "settings/gui/font_holder.h"
#include "settings/gui/spin_edit.h"
#include "settings/gui/style_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// The designed client size is a floor, not a fixed result: buildPages compares it with the
// layout's minimum size, width and height apart. A minimum of 600 by 300 would give a dialog of
// 600 by 336.
constexpr int kClientWidth = 560;
constexpr int kClientHeight = 336;

// Changes one role in a copy of the label's own palette, so the remaining colours still come from
// the style. Without a parent given, the label belongs to nobody until a layout takes it.
QLabel* note(const QString& text, QWidget* parent = nullptr) {
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));  // navy
    label->setPalette(pal);
    return label;
}

QGroupBox* group(const QString& name, const QString& title) {
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    return box;
}

// The list is built on the first call and handed out by reference afterwards. The day cell page
// and the holiday page share it, so a change of wording or order here reaches both.
const QStringList& verticalPlaces() {
    static const QStringList items{QStringLiteral("上寄せ"), QStringLiteral("中央"), QStringLiteral("下寄せ")};
    return items;
}
const QStringList& horizontalPlaces() {
    static const QStringList items{QStringLiteral("左寄せ"), QStringLiteral("中央"), QStringLiteral("右寄せ")};
    return items;
}

}  // namespace

// The common end of the control factories: it records which setting a control edits and writes the
// key names on the control as "settingKeys". `key` must be a valid index into settingKeys(), since
// it is used as one without a check. A negative sizeKey means there is no second key, so the list
// then holds one name instead of two.
void TPropertyForm::bind(QObject* control, int key, int sizeKey) {
    m_bindings.push_back({control, key, sizeKey});
    QStringList keys{QString::fromLatin1(settingKeys()[static_cast<size_t>(key)].key)};
    if (sizeKey >= 0) keys << QString::fromLatin1(settingKeys()[static_cast<size_t>(sizeKey)].key);
    control->setProperty("settingKeys", keys);
}

// The box is returned without a parent but is already in m_bindings, which keeps a plain pointer.
// The caller therefore has to put it into a layout of the dialog, which gives it an owner that
// lives as long as the binding.
QCheckBox* TPropertyForm::check(const QString& name, const QString& caption, const char* key) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    bind(box, styleKeyIndex(key));
    return box;
}

QComboBox* TPropertyForm::list(const QString& name, const QStringList& items, const char* key) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    // The width follows the longest entry, so the captions are not cut when a list's wording
    // changes.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bind(box, styleKeyIndex(key));
    return box;
}

// The range given here is enforced when the dialog is confirmed: btnOKClick looks up the SpinEdit
// children of the dialog and calls clampToRange on each. A spin box left outside the dialog's
// widget tree would be missed by that search.
SpinEdit* TPropertyForm::spin(const QString& name, int minimum, int maximum, int maxChars, const char* key) {
    auto* box = new SpinEdit(minimum, maximum, maxChars);
    box->setObjectName(name);
    // Fixing the width at the size hint keeps the layouts from stretching a box meant for a few
    // digits.
    box->setFixedWidth(box->sizeHint().width());
    bind(box, styleKeyIndex(key));
    return box;
}

QLineEdit* TPropertyForm::textBox(const QString& name, const char* key) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    bind(box, styleKeyIndex(key));
    return box;
}

// Only the colour's holder is made and bound here. The button that changes it comes from
// colourButton, which needs this pointer, so the swatch has to be created first.
ColorSwatch* TPropertyForm::swatch(const QString& name, const char* key) {
    auto* s = new ColorSwatch;
    s->setObjectName(name);
    bind(s, styleKeyIndex(key));
    return s;
}

// All colour buttons share the handler btnNFontCol1Click, which finds the swatch to edit by
// looking up the clicked button in m_colourPairs. A button made without its entry there would do
// nothing when clicked.
QPushButton* TPropertyForm::colourButton(const QString& name, const QString& caption, ColorSwatch* target) {
    QPushButton* b = button(name, caption, &TPropertyForm::btnNFontCol1Click);
    // Narrower than the style's usual button minimum, so three colour groups stand side by side.
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("縁取り色")) + 16);
    // Horizontally the button may shrink or grow with its column, down to the minimum set above;
    // its height stays at the size hint.
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_colourPairs.emplace_back(b, target);
    return b;
}

// A FontHolder is no widget, so no layout would ever adopt it; the dialog is made its parent and
// deletes it. One holder is bound to two keys, the face name and the point size, as the font
// dialog changes both at once.
FontHolder* TPropertyForm::fontDialog(const QString& name, const char* nameKey, const char* sizeKey) {
    auto* font = new FontHolder(this);
    font->setObjectName(name);
    bind(font, styleKeyIndex(nameKey), styleKeyIndex(sizeKey));
    return font;
}

// Connects the click to a member function and passes the button itself as the sender, which is how
// a handler serving several buttons can tell them apart.
QPushButton* TPropertyForm::button(const QString& name, const QString& caption,
                                   void (TPropertyForm::*handler)(QObject*)) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default unless told otherwise, and the Enter key would
    // then press whichever of them has the focus. With this off, Enter goes to the button that
    // buildPages makes the default.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, b, handler] { (this->*handler)(b); });
    return b;
}

// Builds four rows of swatch, button and check box, and derives names and keys from the two
// prefixes. With "NFontCol", "CalNumNormal" and n = 2 the controls are spNFontCol2, btnNFontCol2
// and ckNFontCol2, and the keys are CalNumNormalColor2 and UseCalNumNormalColor2. A prefix must
// therefore match the spelling of the style keys exactly.
QGroupBox* TPropertyForm::buildColourGroup(const QString& name, const QString& title, const QString& prefix,
                                           const QString& fieldPrefix, bool hideOutlineRow) {
    // The order is tied to the digit in the keys: row n takes captions[n - 1]. The strings are
    // read back with fromUtf8, so the compiler has to keep narrow literals in UTF-8.
    static const char* const captions[] = {"文字色", "縁取り色", "枠線色", "背景色"};
    QGroupBox* box = group(name, title);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    for (int n = 1; n <= 4; ++n) {
        const QString digit = QString::number(n);
        // The key strings are held in locals because the factories take a plain char pointer,
        // which must stay valid during the call. Afterwards it is no longer needed, as bind keeps
        // only the index.
        const std::string colourKey = (fieldPrefix + QStringLiteral("Color") + digit).toStdString();
        const std::string useKey = (QStringLiteral("Use") + fieldPrefix + QStringLiteral("Color") + digit).toStdString();
        ColorSwatch* sw = swatch(QStringLiteral("sp") + prefix + digit, colourKey.c_str());
        QPushButton* b = colourButton(QStringLiteral("btn") + prefix + digit, QString::fromUtf8(captions[n - 1]), sw);
        QCheckBox* ck = check(QStringLiteral("ck") + prefix + digit, QString(), useKey.c_str());
        ck->setToolTip(QStringLiteral("チェックすると描画します"));
        grid->addWidget(sw, n - 1, 0);
        grid->addWidget(b, n - 1, 1);
        grid->addWidget(ck, n - 1, 2);
        // The weekday row draws no outline: its row is held, loaded and stored but never shown.
        if (hideOutlineRow && n == 2) {
            // Hiding the widgets explicitly keeps them hidden when the page is shown, and the grid
            // gives the row no room. They stay in the grid all the same, which is what gives them
            // an owner.
            sw->hide();
            b->hide();
            ck->hide();
        }
    }
    // Spare width goes to the buttons; the swatches and check boxes keep their size.
    grid->setColumnStretch(1, 1);
    return box;
}

// Building the pages also fills m_bindings, m_colourPairs and the control pointers that the
// handlers use, so it has to run before any value is loaded or stored. It must run once only: a
// second call would bind a second set of controls to the same keys. The events page takes no part
// in the bindings; btnOKClick fetches its values separately.
void TPropertyForm::buildPages() {
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PropertyPage"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral("全般"));
    m_pages->addTab(buildDayCellPage(), QStringLiteral("カレンダー日付"));
    m_pages->addTab(buildWeekdayPage(), QStringLiteral("曜日ヘッダー"));
    m_pages->addTab(buildHolidayPage(), QStringLiteral("祝祭日"));
    m_pages->addTab(buildOtherPage(), QStringLiteral("その他"));
    m_eventsPage = new EventsPage;
    m_pages->addTab(m_eventsPage, QStringLiteral("予定"));
    buildPrintSettings();

    QPushButton* ok = button(QStringLiteral("btnOK"), QStringLiteral("ＯＫ"), &TPropertyForm::btnOKClick);
    // Enter confirms the dialog from inside an edit box too, without the box losing the focus
    // first, which is why btnOKClick clamps the spin boxes itself.
    ok->setDefault(true);
    QPushButton* cancel = button(QStringLiteral("btnCancel"), QStringLiteral("キャンセル"), &TPropertyForm::btnCancelClick);
    QPushButton* defaults = button(QStringLiteral("btnDefault"), QStringLiteral("デフォルト"), &TPropertyForm::btnDefaultClick);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 22, 0, 0);
    right->addWidget(ok);
    right->addWidget(cancel);
    right->addStretch(1);
    right->addWidget(defaults);

    // Installing the layout on the dialog makes the tab widget and the three buttons its children.
    // This has to be complete before the minimum size is asked for below, since that size is
    // computed from the layout's contents.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(m_pages, 1);
    outer->addLayout(right);

    // A fixed-size dialog; it grows past its designed size only where the captions need the room.
    const QSize needed = minimumSizeHint().expandedTo(QSize(kClientWidth, kClientHeight));
    setFixedSize(needed);
}

QWidget* TPropertyForm::buildGeneralPage() {
    auto* page = new QWidget;

    QGroupBox* style = group(QStringLiteral("GroupBox1"), QStringLiteral("カレンダースタイル"));
    auto* styleLayout = new QVBoxLayout(style);
    // The two buttons of this group are bound to no key. Their handlers only set a flag, which
    // storeStandardPlace turns into the window's size or place on OK.
    styleLayout->addWidget(button(QStringLiteral("btnOrgSize"), QStringLiteral("ウィンドウサイズを標準に戻す"),
                                  &TPropertyForm::btnOrgSizeClick));
    styleLayout->addWidget(button(QStringLiteral("btnOrgPos"), QStringLiteral("ウィンドウ位置を標準に戻す"),
                                  &TPropertyForm::btnOrgPosClick));
    styleLayout->addWidget(check(QStringLiteral("ckBmp"), QStringLiteral("背景画像を使用する"), "UseBmp"));
    QLabel* label13 = note(QStringLiteral("※ backmain000000.bmp の使用"));
    label13->setObjectName(QStringLiteral("Label13"));
    styleLayout->addWidget(label13);
    styleLayout->addStretch(1);

    QGroupBox* saveFolder = group(QStringLiteral("GroupBox22"), QStringLiteral("カレンダーデータ保存先"));
    auto* saveLayout = new QHBoxLayout(saveFolder);
    // The box is kept in a member because btnSaveFolderClick starts the folder dialog on its text
    // and writes the chosen folder back into it. A cancelled choice leaves the text as it was.
    m_edSaveFolder = textBox(QStringLiteral("edSaveFolder"), "DataFolder");
    QPushButton* saveButton = button(QStringLiteral("btnSaveFolder"), QStringLiteral("..."), &TPropertyForm::btnSaveFolderClick);
    saveButton->setFixedWidth(28);
    saveLayout->addWidget(m_edSaveFolder, 1);
    saveLayout->addWidget(saveButton);

    // Held for the picture folder setting, which nothing shows.
    QGroupBox* bmpFolder = group(QStringLiteral("GroupBox12"), QStringLiteral("画像ファイル保存先"));
    auto* bmpLayout = new QHBoxLayout(bmpFolder);
    m_edBmpFolder = textBox(QStringLiteral("edBmpFolder"), "BmpFolder");
    bmpLayout->addWidget(m_edBmpFolder, 1);
    bmpLayout->addWidget(button(QStringLiteral("btnBmpFolder"), QStringLiteral("..."), &TPropertyForm::btnBmpFolderClick));
    // The explicit hide outlasts the showing of the page. The group is still added to the left
    // column further down, so that it is owned and its text box lives as long as its binding.
    bmpFolder->hide();

    QGroupBox* ymArea = group(QStringLiteral("GroupBox20"), QStringLiteral("年月欄領域設定"));
    auto* ymLayout = new QVBoxLayout(ymArea);
    auto* sizeRow = new QHBoxLayout;
    m_edYmSize = spin(QStringLiteral("edYmSize"), 12, 90, 3, "YMAreaSize");
    // textChanged comes from typing and from setText alike, so a loaded value redraws the preview
    // as well. The handler uses m_spYm, which is created only further down, so the box's text must
    // not be changed before that.
    connect(m_edYmSize, &QLineEdit::textChanged, this, [this] { edYmSizeChange(m_edYmSize); });
    sizeRow->addWidget(new QLabel(QStringLiteral("年月欄領域範囲")));
    sizeRow->addWidget(m_edYmSize);
    sizeRow->addWidget(new QLabel(QStringLiteral("％")));
    sizeRow->addStretch(1);
    ymLayout->addLayout(sizeRow);

    auto* pageShape = new QFrame;
    pageShape->setFrameShape(QFrame::Box);
    m_spMain = pageShape;
    m_spMain->setObjectName(QStringLiteral("spMain"));
    // The preview is 50 pixels high, so one pixel stands for two percent and edYmSizeChange can
    // use half the percentage as the band's height: 12 gives 6 pixels and 90 gives 45. A change of
    // this height needs a change of that division.
    m_spMain->setFixedSize(150, 50);
    // A widget does not paint its palette's window colour by itself; without this the white would
    // not show. The same holds for the band below.
    m_spMain->setAutoFillBackground(true);
    QPalette white = m_spMain->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_spMain->setPalette(white);
    // The band is a child of the white page but sits in no layout, so its handler can resize it
    // freely. The starting height of 6 pixels fits the smallest allowed value, 12 percent.
    m_spYm = new QWidget(m_spMain);
    m_spYm->setObjectName(QStringLiteral("spYm"));
    m_spYm->setGeometry(0, 0, 150, 6);
    m_spYm->setAutoFillBackground(true);
    QPalette blue = m_spYm->palette();
    blue.setColor(QPalette::Window, Qt::blue);
    m_spYm->setPalette(blue);
    ymLayout->addWidget(m_spMain);

    QLabel* label14 = note(QStringLiteral("※ backym000000.bmp の使用"));
    label14->setObjectName(QStringLiteral("Label14"));
    ymLayout->addWidget(label14);
    ymLayout->addWidget(check(QStringLiteral("ckYmBackBMP"), QStringLiteral("背景画像を使用する"), "UseYMBackBMP"));
    ymLayout->addWidget(check(QStringLiteral("ckYmBackCol"), QStringLiteral("背景を塗りつぶす"), "YMBackFill"));
    auto* fillRow = new QHBoxLayout;
    ColorSwatch* fill = swatch(QStringLiteral("spYmBackCol"), "YMBackFillColor");
    fillRow->addWidget(fill);
    fillRow->addWidget(colourButton(QStringLiteral("btnYmBackCol"), QStringLiteral("背景色"), fill));
    fillRow->addStretch(1);
    ymLayout->addLayout(fillRow);
    ymLayout->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(style, 1);
    left->addWidget(saveFolder);
    left->addWidget(bmpFolder);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 1);
    layout->addWidget(ymArea);
    return page;
}

QWidget* TPropertyForm::buildDayCellPage() {
    auto* page = new QWidget;

    QGroupBox* font = group(QStringLiteral("GroupBox6"), QStringLiteral("フォント設定"));
    auto* fontLayout = new QVBoxLayout(font);
    // The holder shows nothing on the page; the button below opens the font dialog on it.
    // btnCalFontClick uses the pointer without a check, so the holder has to exist before the
    // button can be clicked.
    m_calFont = fontDialog(QStringLiteral("CalFont"), "CalNumFontName", "CalNumFontSize");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(button(QStringLiteral("btnCalFont"), QStringLiteral("フォント"), &TPropertyForm::btnCalFontClick));
    fontRow->addStretch(1);
    fontLayout->addLayout(fontRow);
    fontLayout->addWidget(check(QStringLiteral("ckTopNum"), QStringLiteral("日付数字は必ず最前面で描画する"), "CalNumOnTop"));
    fontLayout->addWidget(check(QStringLiteral("ckTopLine"), QStringLiteral("枠線を前面で描画する"), "CalLineOnTop"));

    QGroupBox* place = group(QStringLiteral("GroupBox4"), QStringLiteral("数字位置指定"));
    auto* placeGrid = new QGridLayout(place);
    placeGrid->setVerticalSpacing(2);
    // Only the third column gets a heading: column 0 holds the row's label, column 1 the place and
    // column 2 the indent.
    placeGrid->addWidget(new QLabel(QStringLiteral("インデント")), 0, 2);
    placeGrid->addWidget(new QLabel(QStringLiteral("縦位置")), 1, 0);
    placeGrid->addWidget(list(QStringLiteral("cmbVset"), verticalPlaces(), "CalNumVAlign"), 1, 1);
    placeGrid->addWidget(spin(QStringLiteral("edVindent"), 0, 100, 3, "CalNumVIndent"), 1, 2);
    placeGrid->addWidget(new QLabel(QStringLiteral("横位置")), 2, 0);
    placeGrid->addWidget(list(QStringLiteral("cmbHset"), horizontalPlaces(), "CalNumHAlign"), 2, 1);
    placeGrid->addWidget(spin(QStringLiteral("edHindent"), 0, 100, 3, "CalNumHIndent"), 2, 2);

    auto* top = new QHBoxLayout;
    top->addWidget(font, 1);
    top->addWidget(place);
    auto* colours = new QHBoxLayout;
    // Each of the three groups binds four colours and four switches, 24 keys in all for this page.
    // The last argument, false, leaves the outline row visible.
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox3"), QStringLiteral("平日の文字設定"),
                                        QStringLiteral("NFontCol"), QStringLiteral("CalNumNormal"), false));
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox11"), QStringLiteral("土曜の文字設定"),
                                        QStringLiteral("TFontCol"), QStringLiteral("CalNumSat"), false));
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox9"), QStringLiteral("日曜の文字設定"),
                                        QStringLiteral("SFontCol"), QStringLiteral("CalNumSun"), false));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(colours);
    layout->addStretch(1);
    return page;
}

// Built like the day cell page, but its colour groups are called with true: the outline row is
// hidden while its colour and its switch stay bound to their keys.
QWidget* TPropertyForm::buildWeekdayPage() {
    auto* page = new QWidget;

    QGroupBox* font = group(QStringLiteral("GroupBox17"), QStringLiteral("フォント設定"));
    auto* fontLayout = new QVBoxLayout(font);
    m_yobiFont = fontDialog(QStringLiteral("YobiFont"), "YobiFontName", "YobiFontSize");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(button(QStringLiteral("btnYobiFont"), QStringLiteral("フォント"), &TPropertyForm::btnYobiFontClick));
    fontRow->addStretch(1);
    fontLayout->addLayout(fontRow);
    fontLayout->addWidget(check(QStringLiteral("ckTopYobi"), QStringLiteral("曜日は必ず最前面で描画する"), "YobiOnTop"));
    fontLayout->addWidget(check(QStringLiteral("ckTopYobiLine"), QStringLiteral("枠線を前面で描画する"), "YobiLineOnTop"));

    QGroupBox* style = group(QStringLiteral("GroupBox2"), QStringLiteral("曜日ヘッダースタイル設定"));
    auto* styleLayout = new QVBoxLayout(style);
    styleLayout->addWidget(list(QStringLiteral("cmbYobiStyle"),
                                {QStringLiteral("日本語表記"), QStringLiteral("日本語略称表記"), QStringLiteral("英語表記"),
                                 QStringLiteral("英語略称表記")},
                                "YobiStyle"));
    styleLayout->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(font, 1);
    top->addWidget(style);
    auto* colours = new QHBoxLayout;
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox14"), QStringLiteral("平日の文字設定"),
                                        QStringLiteral("NYobiCol"), QStringLiteral("YobiNormal"), true));
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox15"), QStringLiteral("土曜の文字設定"),
                                        QStringLiteral("TYobiCol"), QStringLiteral("YobiSat"), true));
    colours->addWidget(buildColourGroup(QStringLiteral("GroupBox16"), QStringLiteral("日曜の文字設定"),
                                        QStringLiteral("SYobiCol"), QStringLiteral("YobiSun"), true));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(colours);
    layout->addStretch(1);
    return page;
}

QWidget* TPropertyForm::buildHolidayPage() {
    auto* page = new QWidget;

    QGroupBox* data = group(QStringLiteral("GroupBox7"), QStringLiteral("祝祭日・休日データ"));
    auto* dataLayout = new QVBoxLayout(data);
    m_ckHolyday = check(QStringLiteral("ckHolyday"), QStringLiteral("祝祭日データを反映する"), "UseHolyday");
    // clicked is raised by the user's action and not by setChecked, unlike the textChanged used
    // for the title band. Code that sets this box has to bring the dependent controls in step
    // itself, for instance by calling ckHolydayClick.
    connect(m_ckHolyday, &QCheckBox::clicked, this, [this] { ckHolydayClick(m_ckHolyday); });
    auto* headRow = new QHBoxLayout;
    headRow->addWidget(m_ckHolyday);
    QLabel* label15 = note(QStringLiteral("※ holiday.txt の使用"));
    label15->setObjectName(QStringLiteral("Label15"));
    headRow->addWidget(label15);
    headRow->addStretch(1);
    QPushButton* edit = button(QStringLiteral("btnHoliEdit"), QStringLiteral("祝祭日データ編集"), &TPropertyForm::btnHoliEditClick);
    edit->hide();  // the date data editor is not offered
    headRow->addWidget(edit);
    dataLayout->addLayout(headRow);

    QGroupBox* font = group(QStringLiteral("GroupBox18"), QStringLiteral("フォント設定"));
    auto* fontGrid = new QGridLayout(font);
    fontGrid->setVerticalSpacing(2);
    m_holidayFont = fontDialog(QStringLiteral("HolidayFont"), "HoliFontName", "HoliFontSize");
    QPushButton* fontButton = button(QStringLiteral("btnHoliFont"), QStringLiteral("フォント"), &TPropertyForm::btnHoliFontClick);
    // The button spans the three columns used by the colour rows but keeps its own width at the
    // left, so it does not widen the swatch column.
    fontGrid->addWidget(fontButton, 0, 0, 1, 3, Qt::AlignLeft);
    ColorSwatch* text = swatch(QStringLiteral("spHoliCol1"), "HoliColor3");
    QPushButton* textButton = colourButton(QStringLiteral("btnHoliCol1"), QStringLiteral("文字色"), text);
    QCheckBox* textCheck = check(QStringLiteral("ckHoliCol1"), QString(), "UseHoliColor1");
    ColorSwatch* outline = swatch(QStringLiteral("spHoliCol2"), "HoliColor4");
    QPushButton* outlineButton = colourButton(QStringLiteral("btnHoliCol2"), QStringLiteral("縁取り色"), outline);
    QCheckBox* outlineCheck = check(QStringLiteral("ckHoliCol2"), QString(), "UseHoliColor2");
    for (QCheckBox* ck : {textCheck, outlineCheck}) ck->setToolTip(QStringLiteral("チェックすると描画します"));
    fontGrid->addWidget(text, 1, 0);
    fontGrid->addWidget(textButton, 1, 1);
    fontGrid->addWidget(textCheck, 1, 2);
    fontGrid->addWidget(outline, 2, 0);
    fontGrid->addWidget(outlineButton, 2, 1);
    fontGrid->addWidget(outlineCheck, 2, 2);
    // An empty fourth column takes the spare width and keeps swatch, button and check box close
    // together.
    fontGrid->setColumnStretch(3, 1);

    // HoliHAlign holds the vertical place and HoliVAlign the horizontal one, as the file names them.
    QGroupBox* place = group(QStringLiteral("GroupBox13"), QStringLiteral("位置指定"));
    auto* placeGrid = new QGridLayout(place);
    QComboBox* vertical = list(QStringLiteral("cmbVHoliset"), verticalPlaces(), "HoliHAlign");
    QComboBox* horizontal = list(QStringLiteral("cmbHHoliset"), horizontalPlaces(), "HoliVAlign");
    placeGrid->addWidget(new QLabel(QStringLiteral("縦位置")), 0, 0);
    placeGrid->addWidget(vertical, 0, 1);
    placeGrid->addWidget(new QLabel(QStringLiteral("横位置")), 1, 0);
    placeGrid->addWidget(horizontal, 1, 1);
    placeGrid->setRowStretch(2, 1);

    auto* inner = new QHBoxLayout;
    inner->addWidget(font, 1);
    inner->addWidget(place, 1);
    dataLayout->addLayout(inner);
    dataLayout->addStretch(1);

    // ckHolydayClick switches these on and off together. ckHolyday and the group around it are
    // left out on purpose: a disabled group box disables its children, and the user could then
    // never switch the data on again. A new control of this page that depends on the switch
    // belongs in this list, unless it sits inside one of the two groups.
    m_holidayControls = {font, place, fontButton, textButton, outlineButton, text, outline,
                         textCheck, outlineCheck, vertical, horizontal};

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(data);
    layout->addStretch(1);
    return page;
}

QWidget* TPropertyForm::buildOtherPage() {
    auto* page = new QWidget;

    QGroupBox* start = group(QStringLiteral("GroupBox10"), QStringLiteral("開始曜日"));
    auto* startGrid = new QGridLayout(start);
    startGrid->addWidget(new QLabel(QStringLiteral("一番左の曜日")), 0, 0);
    startGrid->addWidget(list(QStringLiteral("cmbStart"),
                              {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                               QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                               QStringLiteral("土曜日")},
                              "StartCount"),
                         0, 1, Qt::AlignLeft);
    startGrid->addWidget(new QLabel(QStringLiteral("日付のズレ補正値")), 1, 0);
    // One character is enough for the range 0 to 7, so the length limit already keeps out longer
    // numbers; 8 and 9 are left to the clamping on OK.
    startGrid->addWidget(spin(QStringLiteral("spHosei"), 0, 7, 1, "BugHosei"), 1, 1, Qt::AlignLeft);
    startGrid->addWidget(note(QStringLiteral("※通常は必要ありません")), 2, 0, 1, 2);
    startGrid->setColumnStretch(2, 1);

    QGroupBox* ym = group(QStringLiteral("GroupBox8"), QStringLiteral("年月欄の設定"));
    auto* ymLayout = new QHBoxLayout(ym);
    ymLayout->addWidget(list(QStringLiteral("cmbYm"),
                             {QStringLiteral("年を西暦／月を数字で表記する"), QStringLiteral("年を和暦／月を数字で表記する"),
                              QStringLiteral("年を西暦／月を英語で表記する"), QStringLiteral("年を和暦／月を英語で表記する"),
                              QStringLiteral("年を和暦／月を旧暦で表記する")},
                             "YMStyle"));
    ymLayout->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(start);
    layout->addWidget(ym);
    layout->addStretch(1);
    return page;
}

void TPropertyForm::buildPrintSettings() {
    // The print settings are held and passed through, but no page shows them.
    QGroupBox* print = group(QStringLiteral("GroupBox5"), QStringLiteral("印刷時の設定"));
    // No layout takes this group, so the dialog is made its parent directly. That gives the bound
    // controls inside it an owner and keeps them alive for loading and storing.
    print->setParent(this);
    auto* layout = new QGridLayout(print);
    layout->addWidget(check(QStringLiteral("ckPrintSize"), QStringLiteral("印刷時のフォントサイズを変更する"), "UsePrtSize"), 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("フォントサイズの倍率")), 1, 0);
    QStringList factors;
    // Makes eleven entries in steps of a tenth by whole-number arithmetic: i = 0 gives "x 1.0", i
    // = 7 gives "x 1.7", and i = 10 carries over to "x 2.0".
    for (int i = 0; i <= 10; ++i) factors << QStringLiteral("x %1.%2").arg(1 + i / 10).arg(i % 10);
    layout->addWidget(list(QStringLiteral("cmbPrintSize"), factors, "PrtSize"), 1, 1);
    layout->addWidget(check(QStringLiteral("ckPrtBefCal"), QStringLiteral("前月分のミニカレンダーを印字する"), "PrtBeforeCal"), 2, 0, 1, 2);
    layout->addWidget(check(QStringLiteral("ckPrtAftCal"), QStringLiteral("次月分のミニカレンダーを印字する"), "PrtAfterCal"), 3, 0, 1, 2);
    // Without the explicit hide the group would appear with the dialog, lying over the pages at
    // the top left, as no layout places it.
    print->hide();
}

}  // namespace tv
