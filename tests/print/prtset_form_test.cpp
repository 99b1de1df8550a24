// The print settings dialog and the two windows created hidden at start.
#include "print_fixture.h"

#include "print/edit_form.h"
#include "print/preview_form.h"
#include "print/prtset_form.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <optional>

namespace tv::test {
namespace {

class PrtsetFormTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        screen = makeSurfaceImage(80, 60);
        screen.fill(qRgb(255, 0, 0));
        form = std::make_unique<TPrtsetForm>(
            PrintSource{[this] { return static_cast<const QImage*>(&screen); }, [] { return QDate(kYear, kMonth, 1); },
                        [this] { return session.scribbles(); }, [this] { return pictureSize; }, {}, {}});
    }
    void TearDown() override {
        form.reset();
        PrintTest::TearDown();
    }

    // The next printer dialog is confirmed and prints at 300 dpi into `file`.
    void confirmPrinterInto(const QString& file) {
        dialogs.onPrinterSetup = [this, file](QPrinter& printer) {
            ++printerDialogs;
            setUpPdfPrinter(printer, file, 300);
            return true;
        };
    }

    QImage screen;
    QSize pictureSize;  // none: pens are drawn in printer pixels
    std::unique_ptr<TPrtsetForm> form;
    int printerDialogs = 0;
};

TEST_F(PrtsetFormTest, ControlsAsTheUserSeesThem) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("印刷設定"));
    struct Margin {
        QSpinBox* edit;
        const char* name;
        const char* label;
    } margins[] = {{form->sedUp, "sedUp", "上　余白"},
                   {form->sedLeft, "sedLeft", "左　余白"},
                   {form->sedRight, "sedRight", "右　余白"},
                   {form->sedDown, "sedDown", "下　余白"}};
    for (const Margin& m : margins) {
        SCOPED_TRACE(m.name);
        ASSERT_NE(m.edit, nullptr);
        EXPECT_EQ(m.edit->objectName(), QString::fromLatin1(m.name));
        EXPECT_EQ(m.edit->minimum(), 0);
        EXPECT_EQ(m.edit->maximum(), 200);
        EXPECT_EQ(m.edit->singleStep(), 10);
        EXPECT_EQ(m.edit->value(), 10);
        auto* group = qobject_cast<QGroupBox*>(m.edit->parentWidget());
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QStringLiteral("余白設定"));
        bool labelled = false;
        for (QLabel* l : group->findChildren<QLabel*>()) labelled |= l->buddy() == m.edit && l->text() == QString::fromUtf8(m.label);
        EXPECT_TRUE(labelled);
        m.edit->setValue(250);
        EXPECT_EQ(m.edit->value(), 200);  // clamped to the range
    }
    // Without the year on paper (the window gives it) the dialog offers the month only.
    EXPECT_FALSE(form->radYear->isVisibleTo(form.get()));
    EXPECT_FALSE(form->btnPlanner->isVisibleTo(form.get()));
    EXPECT_TRUE(form->radMonth->isChecked());
    EXPECT_EQ(form->radRoutine->text(), QStringLiteral("独自の描画ルーチンで印刷する"));
    EXPECT_EQ(form->radBitmap->text(), QStringLiteral("ビットマップとして伸縮印刷する"));
    EXPECT_TRUE(form->radRoutine->isChecked());
    EXPECT_FALSE(form->radBitmap->isChecked());
    EXPECT_EQ(qobject_cast<QGroupBox*>(form->radRoutine->parentWidget())->title(), QStringLiteral("印刷方法"));
    EXPECT_EQ(form->btnPrint->text(), QStringLiteral("印刷"));
    EXPECT_EQ(form->btnCancel->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form->btnPrtSet->text(), QStringLiteral("プリンタ設定"));
    for (QObject* o : std::initializer_list<QObject*>{form->radRoutine, form->radBitmap, form->btnPrint,
                                                      form->btnCancel, form->btnPrtSet}) {
        EXPECT_FALSE(o->objectName().isEmpty());
        EXPECT_EQ(form->findChild<QObject*>(o->objectName()), o);
    }

    form->show();
    EXPECT_FALSE(form->btnPrtSet->isVisible());
    EXPECT_EQ(form->minimumSize(), form->maximumSize());  // fixed size
    // The radio buttons exclude each other.
    QTest::mouseClick(form->radBitmap, Qt::LeftButton);
    EXPECT_FALSE(form->radRoutine->isChecked());
    EXPECT_EQ(form->printMode(), 0);
}

// Each margin reaches its side of the paper: four different margins would show any mix-up.
TEST_F(PrtsetFormTest, PrintUsesTheMarginsAndMethodAndStaysOpen) {
    form->sedUp->setValue(10);
    form->sedLeft->setValue(20);
    form->sedRight->setValue(30);
    form->sedDown->setValue(40);
    form->radBitmap->setChecked(true);
    form->show();
    const QString first = dir.filePath(QStringLiteral("first.pdf"));
    confirmPrinterInto(first);
    QTest::mouseClick(form->btnPrint, Qt::LeftButton);
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_TRUE(form->isVisible());

    const QImage paper = rasterize(first, 300);
    ASSERT_FALSE(paper.isNull());
    QRect red;
    for (int y = 0; y < paper.height(); ++y)
        for (int x = 0; x < paper.width(); ++x)
            if (rgbAt(paper, x, y) == kRgbRed) red |= QRect(x, y, 1, 1);
    QPrinter printer(QPrinter::HighResolution);
    setUpPdfPrinter(printer, QStringLiteral("/dev/null"), 300);
    EXPECT_EQ(red, PrintPageRect(printer.pageLayout().paintRectPixels(300).size(), 300, {20, 10, 30, 40}));

    // Printing again without closing prints the same page again.
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    confirmPrinterInto(second);
    form->btnPreviewClick(form->btnPrint);
    EXPECT_EQ(rasterize(second, 300), paper);

    // The own routine draws the page instead: its grey outline lies on the same margins.
    form->radRoutine->setChecked(true);
    const QString third = dir.filePath(QStringLiteral("third.pdf"));
    confirmPrinterInto(third);
    form->btnPreviewClick(form->btnPrint);
    const QImage drawn = rasterize(third, 300);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(rgbAt(drawn, red.left(), red.center().y()), kRgbGrey);
    EXPECT_EQ(rgbAt(drawn, red.left() - 1, red.center().y()), kRgbWhite);
    EXPECT_EQ(rgbAt(drawn, red.left() + 1, red.center().y()), kRgbWhite);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The paper starts in the page's orientation; the own routine draws pens as thick, relative to the
// page, as the window's picture shows them (in printer pixels they would be hairlines).
TEST_F(PrtsetFormTest, PaperStartsInThePagesOrientationAndPensKeepTheScreensThickness) {
    struct Case {
        QSize screen;
        QPageLayout::Orientation expected;
    };
    for (const Case& c : {Case{{80, 60}, QPageLayout::Landscape}, Case{{60, 80}, QPageLayout::Portrait}}) {
        screen = makeSurfaceImage(c.screen.width(), c.screen.height());
        std::optional<QPageLayout::Orientation> offered;
        dialogs.onPrinterSetup = [&](QPrinter& printer) {
            offered = printer.pageLayout().orientation();
            return false;
        };
        form->btnPreviewClick(form->btnPrint);
        ASSERT_TRUE(offered.has_value());
        EXPECT_EQ(*offered, c.expected) << c.screen.width() << " x " << c.screen.height();
    }

    // A red vertical line of width 3 down the middle of the page.
    addObject({"C", "255", "3", "50000000_20000000", "0_60000000"});
    form->radRoutine->setChecked(true);
    auto lineWidthOnPaper = [&](QSize picture, const char* name) {
        pictureSize = picture;
        const QString file = dir.filePath(QString::fromLatin1(name));
        confirmPrinterInto(file);
        form->btnPreviewClick(form->btnPrint);
        const QImage paper = rasterize(file, 300);
        EXPECT_FALSE(paper.isNull());
        if (paper.isNull()) return 0;
        const int y = paper.height() / 2;
        int dark = 0;
        for (int x = paper.width() / 2 - 60; x < paper.width() / 2 + 60; ++x)
            if (qRed(paper.pixel(x, y)) > 160 && qGreen(paper.pixel(x, y)) < 96) ++dark;
        return dark;
    };
    QPrinter printer(QPrinter::HighResolution);
    setUpPdfPrinter(printer, QStringLiteral("/dev/null"), 300);
    const QRect page = PrintPageRect(printer.pageLayout().paintRectPixels(300).size(), 300, {10, 10, 10, 10});
    const QSize window(400, 300);
    const double relativeOnScreen = 3.0 / window.width();
    const int widened = lineWidthOnPaper(window, "widened.pdf");
    EXPECT_NEAR(static_cast<double>(widened) / page.width(), relativeOnScreen, 1.0 / page.width());
    EXPECT_GT(widened, 3);
    // Without the window's size the pen keeps its printer pixels.
    EXPECT_EQ(lineWidthOnPaper(QSize(), "printer_pixels.pdf"), 3);
}

// A margin typed above the range becomes the largest margin, not the number without its last
// digit; full-width digits count; an empty box gives 0. Read when the box is left and at printing.
TEST_F(PrtsetFormTest, TypedMarginsComeToTheNearestMarginOfTheRange) {
    struct Case {
        const char* typed;
        int expected;
    } cases[] = {{"250", 200}, {"999", 200}, {"200", 200}, {"35", 35}, {"２５", 25}, {"３００", 200}, {"", 0}};
    form->show();
    QApplication::setActiveWindow(form.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QSpinBox* box = form->sedLeft;
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        const QString typed = QString::fromUtf8(c.typed);
        if (typed.toLatin1() == QByteArray(c.typed)) {
            QTest::keyClicks(box, typed);  // key by key
        } else {
            // Full-width digits come from an input method, committed at once.
            QInputMethodEvent commit;
            commit.setCommitString(typed);
            QApplication::sendEvent(box->findChild<QLineEdit*>(), &commit);
        }
        form->sedUp->setFocus();  // leaving the box
        EXPECT_EQ(box->value(), c.expected);
        EXPECT_EQ(box->text(), QString::number(c.expected));
    }
    // Still being typed when 印刷 is pressed: the number comes to the range before printing.
    form->sedDown->setFocus();
    form->sedDown->selectAll();
    QTest::keyClicks(form->sedDown, QStringLiteral("250"));
    confirmPrinterInto(dir.filePath(QStringLiteral("margins.pdf")));
    form->btnPreviewClick(form->btnPrint);
    EXPECT_EQ(form->sedDown->value(), 200);
}

TEST_F(PrtsetFormTest, CancelledPrinterDialogPrintsNothing) {
    form->show();
    const QString file = dir.filePath(QStringLiteral("cancelled.pdf"));
    dialogs.onPrinterSetup = [&](QPrinter& printer) {
        ++printerDialogs;
        setUpPdfPrinter(printer, file);
        return false;
    };
    QTest::mouseClick(form->btnPrint, Qt::LeftButton);
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(form->isVisible());

    // The hidden printer button only shows the printer dialog.
    confirmPrinterInto(file);
    form->btnPreviewClick(form->btnPrtSet);
    EXPECT_EQ(printerDialogs, 2);
    EXPECT_FALSE(QFile::exists(file));

    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST(HiddenWindows, PreviewAndDateEditorAreCreatedHidden) {
    TPreviewForm preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("PreviewForm"));
    EXPECT_FALSE(preview.isVisible());
    ASSERT_EQ(preview.findChildren<QLabel*>().size(), 1);
    preview.show();
    EXPECT_FALSE(preview.findChildren<QLabel*>().first()->isVisible());

    TEditForm editor;
    EXPECT_FALSE(editor.isVisible());
    QStringList rules;
    for (int i = 0; i < editor.cmbRule->count(); ++i) rules << editor.cmbRule->itemText(i);
    EXPECT_EQ(rules, (QStringList{QStringLiteral("毎月"), QStringLiteral("第1"), QStringLiteral("第2"), QStringLiteral("第3"),
                                  QStringLiteral("第4"), QStringLiteral("第5"), QStringLiteral("第6")}));
    EXPECT_EQ(editor.cmbWeekday->count(), 7);
    QStringList buttons;
    for (QPushButton* b : {editor.btnAdd, editor.btnUpdate, editor.btnSelect, editor.btnDelete, editor.btnClose})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("追加"), QStringLiteral("更新"), QStringLiteral("選択"),
                                    QStringLiteral("削除"), QStringLiteral("閉じる")}));
}

}  // namespace
}  // namespace tv::test
