/*
 * Builds the print settings dialog and turns its state into a print job. The constructor lays out
 * range, margins and method and routes the three bottom buttons to btnPreviewClick(), which tells
 * them apart by sender. The callbacks of m_source are asked when a button is clicked, so the job
 * uses the month and picture of that moment; most may be missing and then have a fallback. Margin
 * boxes may hold text outside their range while being edited, so that text is interpreted before
 * the values are read. m_printer carries the printer choice from one click to the next.
 */
#include "print/prtset_form.h"

#include "dialogs/dialogs.h"
#include "print/print_unit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>
#include <QVBoxLayout>

namespace tv {

TPrtsetForm::TPrtsetForm(PrintSource source, QWidget* parent) : QDialog(parent), m_source(std::move(source)) {
    setObjectName(QStringLiteral("PrtsetForm"));
    setWindowTitle(QStringLiteral("印刷設定"));
    setModal(true);

    auto* margins = new QGroupBox(QStringLiteral("余白設定"), this);
    margins->setObjectName(QStringLiteral("grpMargin"));
    auto* grid = new QGridLayout(margins);
    // Each row holds the address of a member pointer, so the loop below can create a box and store
    // it in sedUp, sedLeft and so on. The order of the rows is the order on screen.
    struct Row {
        QSpinBox** edit;
        const char* name;
        const char* label;
    };
    const Row rows[] = {
        {&sedUp, "sedUp", "上　余白"},
        {&sedLeft, "sedLeft", "左　余白"},
        {&sedRight, "sedRight", "右　余白"},
        {&sedDown, "sedDown", "下　余白"},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.edit = marginEdit(row.name);
        auto* label = new QLabel(QString::fromUtf8(row.label), margins);
        label->setBuddy(*row.edit);
        grid->addWidget(label, r, 0);
        // marginEdit() creates the box as a child of the dialog; adding it to this grid moves it
        // under the group box, so disabling the group also disables the box.
        grid->addWidget(*row.edit, r, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), margins), r, 2);
        ++r;
    }

    auto* method = new QGroupBox(QStringLiteral("印刷方法"), this);
    method->setObjectName(QStringLiteral("grpMethod"));
    auto* methodLayout = new QVBoxLayout(method);
    // Radio buttons exclude each other among siblings. Each pair has its own group box as parent,
    // so the choice of method and the choice of range stay independent.
    radRoutine = new QRadioButton(QStringLiteral("独自の描画ルーチンで印刷する"), method);
    radRoutine->setObjectName(QStringLiteral("radRoutine"));
    radRoutine->setChecked(true);
    radBitmap = new QRadioButton(QStringLiteral("ビットマップとして伸縮印刷する"), method);
    radBitmap->setObjectName(QStringLiteral("radBitmap"));
    methodLayout->addWidget(radRoutine);
    methodLayout->addWidget(radBitmap);

    // The year sheet is always drawn by the own routine, with a layout of its own.
    auto* range = new QGroupBox(QStringLiteral("印刷する範囲"), this);
    range->setObjectName(QStringLiteral("grpRange"));
    auto* rangeLayout = new QVBoxLayout(range);
    radMonth = new QRadioButton(QStringLiteral("表示している月"), range);
    radMonth->setObjectName(QStringLiteral("radMonth"));
    radMonth->setChecked(true);
    radYear = new QRadioButton(QStringLiteral("その年の12か月を1枚に (横向き)"), range);
    radYear->setObjectName(QStringLiteral("radYear"));
    btnPlanner = new QPushButton(QStringLiteral("プランナーPDFの書き出し..."), range);
    btnPlanner->setObjectName(QStringLiteral("btnPlanner"));
    btnPlanner->setToolTip(QStringLiteral("年と12か月のページを、リンクとしおり付きのPDFに書き出す"));
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would start the
    // planner export instead of btnPrint.
    btnPlanner->setAutoDefault(false);
    rangeLayout->addWidget(radMonth);
    rangeLayout->addWidget(radYear);
    rangeLayout->addWidget(btnPlanner, 0, Qt::AlignLeft);
    // The planner button is a child of this group, so it can be visible only when printYear is
    // given as well as writePlanner.
    range->setVisible(static_cast<bool>(m_source.printYear));
    btnPlanner->setVisible(static_cast<bool>(m_source.writePlanner));
    // toggled fires in both directions, so going back to the month enables margins and method
    // again.
    connect(radYear, &QRadioButton::toggled, this, [margins, method](bool year) {
        margins->setEnabled(!year);
        method->setEnabled(!year);
    });
    connect(btnPlanner, &QPushButton::clicked, this, [this] {
        const QDate month = m_source.currentDate ? m_source.currentDate() : QDate::currentDate();
        if (m_source.writePlanner) m_source.writePlanner(month.year());
    });

    btnPrint = new QPushButton(QStringLiteral("印刷"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnPrtSet = new QPushButton(QStringLiteral("プリンタ設定"), this);
    btnPrtSet->setObjectName(QStringLiteral("btnPrtSet"));
    btnPrtSet->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnPrtSet);
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(range);
    layout->addWidget(margins);
    layout->addWidget(method);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog

    // The pointer b is captured by value, so each connection passes its own button as the sender.
    for (QPushButton* b : {btnPrint, btnCancel, btnPrtSet}) {
        connect(b, &QPushButton::clicked, this, [this, b] { btnPreviewClick(b); });
    }
}

TPrtsetForm::~TPrtsetForm() = default;

namespace {

// QSpinBox refuses the keystroke that takes a margin above 200 ("250" stays "25"). This box takes
// up to three digits as typed (full-width ones as their ASCII forms) and brings the number to the
// nearest margin of the range when it is left or read; an empty box gives 0.
class MarginSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Three characters are enough for 200 and keep the number at 999 or less, so toInt() cannot
    // overflow.
    static constexpr int kMaxChars = 3;

    // Invalid refuses the keystroke, while Intermediate leaves the text in the box for fixup() to
    // settle later. With the range 0 to 200, "25" is Acceptable, "250" and an empty box are
    // Intermediate, and "1234" or "1a" is Invalid. The digits are folded in place first, so the
    // box shows the ASCII form.
    QValidator::State validate(QString& input, int& /*pos*/) const override {
        foldDigits(input);
        if (input.size() > kMaxChars || !allDigits(input)) return QValidator::Invalid;
        if (input.isEmpty()) return QValidator::Intermediate;
        const int v = input.toInt();
        return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
    // The result lies within the range and so passes validate() as Acceptable: "250" becomes
    // "200", and text that is no number becomes the minimum.
    void fixup(QString& input) const override {
        foldDigits(input);
        const int v = input.isEmpty() || !allDigits(input) ? minimum() : std::clamp(input.toInt(), minimum(), maximum());
        input = QString::number(v);
    }

private:
    // Replaces decimal digits outside ASCII by their value, so "２５" becomes "25"; other characters
    // stay and are left for allDigits() to reject.
    static void foldDigits(QString& input) {
        for (QChar& c : input)
            if (c.isDigit() && c.unicode() >= 128) c = QChar(u'0' + c.digitValue());
    }
    // True for empty text as well, so both callers test for emptiness themselves before using the
    // number.
    static bool allDigits(const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    }
};

}  // namespace

// validate() and fixup() read the range set here through minimum() and maximum(). An upper limit
// above 999 would also need a larger kMaxChars.
QSpinBox* TPrtsetForm::marginEdit(const char* name) {
    auto* edit = new MarginSpinBox(this);
    edit->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(0, 200);
    edit->setSingleStep(10);
    edit->setValue(10);
    return edit;
}

// The numbers are those PrintPage() expects: 1 draws the page anew, any other value stretches the
// picture.
int TPrtsetForm::printMode() const { return radRoutine->isChecked() ? 1 : 0; }

// The year test must come first, because the next branch accepts btnPrint too. The year job
// receives only the year, no margins or method. Printing does not close the dialog; of these
// buttons only btnCancel does.
void TPrtsetForm::btnPreviewClick(QObject* sender) {
    if (sender == btnPrint && radYear->isChecked() && m_source.printYear) {
        const QDate month = m_source.currentDate ? m_source.currentDate() : QDate::currentDate();
        m_source.printYear(month.year());
    } else if (sender == btnPrint) {
        // The picture is borrowed, not copied, and is used again after the modal printer dialog,
        // so its owner must keep it alive until PrintPage() returns.
        const QImage* image = m_source.pageImage ? m_source.pageImage() : nullptr;
        // The paper starts in the page's orientation: a landscape page is not squeezed onto
        // portrait paper (the user may still turn it in the printer dialog).
        if (image && !image->isNull())
            m_printer.setPageOrientation(image->width() > image->height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (!dialogs().printerSetup(this, m_printer)) return;  // cancelled: the dialog stays open
        const QDate month = m_source.currentDate ? m_source.currentDate() : QDate::currentDate();
        const PageScribbles scribbles = m_source.scribbles ? m_source.scribbles() : PageScribbles{};
        for (QSpinBox* box : {sedLeft, sedUp, sedRight, sedDown}) box->interpretText();  // a number still being typed
        const QSize picture = m_source.pictureSize ? m_source.pictureSize() : QSize();
        // The margins go in the order left, top, right, bottom, unlike the order of the rows on
        // screen. PrintPage() reports its own errors, so its result is not needed here.
        PrintPage(m_printer, image, printMode(), sedLeft->value(), sedUp->value(), sedRight->value(),
                  sedDown->value(), month, scribbles, picture);
    } else if (sender == btnCancel) {
        reject();
    } else if (sender == btnPrtSet) {
        dialogs().printerSetup(this, m_printer);
    }
}

// Runs at each showing, so a position the user dragged the dialog to is not kept for the next one.
void TPrtsetForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen rather than over the main window.
    if (QScreen* s = screen()) {
        // The frame rectangle includes the title bar, and move() also takes the frame's corner, so
        // the whole window is centred in the area left free by task bars.
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace tv
