// The year view over the main window: its twelve small pages are the months drawn by the page
// routine at that size (the month shown as it is in memory), kept while their files stay as they
// were; clicks and keys; and the year on paper from the window (print, planner).
#include "app_fixture.h"

#include "app/cal_form.h"
#include "app/year_view.h"
#include "palette/write_form.h"
#include "print/prtset_form.h"
#include "render/month_page.h"
#include "scribble/gml.h"
#include "settings/ini_main.h"
#include "surface/bitmap.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace tv::test {
namespace {

const QByteArray kHeader = "Tovimarelsky GML Data V1.1  by Kuv  2002/10/20\r\n#2\r\n!!\r\n";
// A red filled box over the middle fifth of the page.
const QByteArray kRedBox = kHeader + "E\r\n255\r\n1\r\n40000000_40000000\r\n20000000_20000000\r\n!!\r\n";
const QByteArray kBlueBox = kHeader + "E\r\n16711680\r\n1\r\n10000000_10000000\r\n30000000_30000000\r\n!!\r\n";

class YearViewTest : public AppFixture {
protected:
    void SetUp() override {
        writeSettings(640, 480);
        QDir().mkpath(dataFolder());
        writeFile(monthFile(2002, 3), kRedBox);
        start();  // December 2002
    }
    YearView* openView() {
        QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
        YearView* view = form().yearView();
        if (!view || !view->isVisible()) return nullptr;
        EXPECT_TRUE(waitFor([&] { return view->pagesReady(); }, 20000));
        return view;
    }
    QString yearTitle(YearView* view) { return view->findChild<QLabel*>(QStringLiteral("lblYear"))->text(); }

    // The month as the page routine draws it at `size` device pixels, standing for the window's
    // picture of `picture` device pixels: texts at the same share of the page, pens thinned alike.
    QImage expectedPage(int year, int month, QSize size, QSize picture, const ScribbleLines* lines) {
        const double shrink = static_cast<double>(size.width()) / picture.width();
        const double scale = page().devicePixelRatioF();
        QImage image = makeSurfaceImage(size.width(), size.height(), static_cast<int>(std::lround(96 * scale * shrink)));
        Surface s(&image);
        s.setLineScale(scale * shrink);
        MonthPage request;
        request.year = year;
        request.month = month;
        request.page = QRect(QPoint(0, 0), size);
        request.scribbles = form().scribbles();
        request.scribbles.lines = lines;
        CleanPage clean;
        request.cleanPage = &clean;
        ReplayResult found;
        DrawMonthPage(s, request, kWholePage, found);
        s.flush();
        return image;
    }
};

TEST_F(YearViewTest, PagesAreTheMonthsDrawnSmallInTheirPlaces) {
    // A stroke in December not saved yet: the view shows the month as it is in memory.
    scribbleOn();
    drag(QPoint(100, 100), QPoint(300, 200));
    const ScribbleLines shown = *gml().store;
    ASSERT_FALSE(QFileInfo::exists(monthFile(2002, 12)));

    YearView* view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->geometry(), form().rect());
    EXPECT_EQ(view->year(), 2002);
    EXPECT_EQ(view->chosenMonth(), 12);
    EXPECT_TRUE(yearTitle(view).startsWith(QStringLiteral("2002年")));

    const qreal scale = view->devicePixelRatioF();
    const QSize picture(std::lround(page().width() * scale), std::lround(page().height() * scale));
    ScribbleLines march;
    {
        MonthFileRead read = ReadMonthFile(monthFile(2002, 3));
        ASSERT_TRUE(read.readable);
        march = std::move(read.lines);
    }
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        const QRect r = view->pageRect(m);
        ASSERT_TRUE(view->rect().contains(r));
        // The page keeps the window's picture's shape.
        EXPECT_NEAR(static_cast<double>(r.width()) / r.height(), static_cast<double>(picture.width()) / picture.height(), 0.02);
        const QImage small = view->page(m);
        ASSERT_EQ(small.size(), QSize(std::lround(r.width() * scale), std::lround(r.height() * scale)));
        const ScribbleLines* lines = m == 3 ? &march : m == 12 ? &shown : nullptr;
        const QImage expected = expectedPage(2002, m, small.size(), picture, lines);
        EXPECT_EQ(small.convertToFormat(QImage::Format_RGB32), expected);
        // On the screen where the view says it is.
        const QRect device(QPoint(std::lround(r.left() * scale), std::lround(r.top() * scale)), small.size());
        EXPECT_EQ(shot.copy(device), expected);
    }
    // Today's month framed beside its page, no other month.
    for (int m = 1; m <= 12; ++m) {
        const QRect r = view->pageRect(m);
        const QPoint beside(std::lround((r.left() - 2) * scale), std::lround(r.center().y() * scale));
        EXPECT_EQ(qRgb(0xE0, 0x70, 0x00) == shot.pixel(beside), m == 12) << "month " << m;
    }
    // The box of March in March's middle, and nowhere else; December's stroke in December.
    const QImage marchPage = view->page(3);
    EXPECT_EQ(marchPage.pixel(marchPage.width() / 2, marchPage.height() / 2) & 0xFFFFFF, 0xFF0000u);
    const QImage aprilPage = view->page(4);
    EXPECT_NE(aprilPage.pixel(aprilPage.width() / 2, aprilPage.height() / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NE(view->page(12), expectedPage(2002, 12, view->page(12).size(), picture, nullptr));
}

TEST_F(YearViewTest, ClicksAndKeysMoveThroughTheYear) {
    YearView* view = openView();
    ASSERT_TRUE(view);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->year(), 2003);
    EXPECT_TRUE(yearTitle(view).startsWith(QStringLiteral("2003年")));
    QWheelEvent up(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &up);
    QApplication::sendEvent(view, &up);
    EXPECT_EQ(view->year(), 2001);
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->year(), 2002);
    // Enter shows the chosen month, and the view goes.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->chosenMonth(), 7);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(form().currentDate().month(), 7);
    EXPECT_EQ(form().currentDate().year(), 2002);
    EXPECT_TRUE(page().hasFocus());

    // The button opens it on the month shown; a click on a month shows it.
    QTest::mouseClick(form().btnYear, Qt::LeftButton);
    ASSERT_TRUE(view->isVisible());
    EXPECT_EQ(view->chosenMonth(), 7);
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->pageRect(3).center());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(form().currentDate(), QDate(2001, 3, 1).addDays(form().currentDate().day() - 1));

    // Escape goes back to the month as it was.
    QTest::mouseClick(form().btnYear, Qt::LeftButton);
    ASSERT_TRUE(view->isVisible());
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(form().currentDate().year(), 2001);
    EXPECT_EQ(form().currentDate().month(), 3);
}

TEST_F(YearViewTest, PagesAreKeptWhileTheirFilesAreUnchanged) {
    YearView* view = openView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pagesDrawn(), 12);
    QTest::keyClick(view, Qt::Key_PageDown);
    ASSERT_TRUE(waitFor([&] { return view->pagesReady(); }, 20000));
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_TRUE(view->pagesReady());  // 2002's pages, kept
    EXPECT_EQ(view->pagesDrawn(), 24);
    QTest::keyClick(view, Qt::Key_Escape);

    // June gets a file, March's changes: those two are drawn again, nothing else.
    writeFile(monthFile(2002, 6), kBlueBox);
    writeFile(monthFile(2002, 3), kBlueBox + "B\r\n0\r\n");
    const QImage marchBefore = view->page(3);
    ASSERT_TRUE(openView());
    EXPECT_EQ(view->pagesDrawn(), 26);
    EXPECT_NE(view->page(3), marchBefore);
    const QImage june = view->page(6);
    EXPECT_EQ(june.pixel(june.width() / 4, june.height() / 4) & 0xFFFFFF, 0x0000FFu);
    QTest::keyClick(view, Qt::Key_Escape);

    // Another style draws every page again, the month shown too.
    form().iniMain()->YMStyle = 2;
    ASSERT_TRUE(openView());
    EXPECT_EQ(view->pagesDrawn(), 38);
}

// While the view is open: the palette's Undo takes the stroke off the month shown, and its page is
// drawn again; a background picture replaced in the data folder shows once the window is active again.
TEST_F(YearViewTest, PagesFollowAnUndoAndAPictureChangedWhileTheViewIsOpen) {
    scribbleOn();
    drag(QPoint(100, 100), QPoint(300, 200));
    ASSERT_EQ(form().yearView(), nullptr);
    YearView* view = openView();
    ASSERT_TRUE(view);
    const qreal scale = view->devicePixelRatioF();
    const QSize picture(std::lround(page().width() * scale), std::lround(page().height() * scale));
    const QImage withStroke = view->page(12);
    const ScribbleLines stroked = *gml().store;
    ASSERT_EQ(withStroke.convertToFormat(QImage::Format_RGB32), expectedPage(2002, 12, withStroke.size(), picture, &stroked));

    auto* undo = m_windows->palette().findChild<QToolButton*>(QStringLiteral("SpeedButton7"));
    ASSERT_TRUE(undo && undo->isVisible());
    QTest::mouseClick(undo, Qt::LeftButton);
    ASSERT_TRUE(view->isVisible());
    ASSERT_TRUE(waitFor([&] { return view->pagesReady(); }, 20000));
    const QImage undone = view->page(12);
    const ScribbleLines empty = *gml().store;
    EXPECT_NE(undone, withStroke);
    EXPECT_EQ(undone.convertToFormat(QImage::Format_RGB32), expectedPage(2002, 12, undone.size(), picture, &empty));
    const int drawn = view->pagesDrawn();
    EXPECT_EQ(drawn, 13);  // December alone drawn again

    // A background picture for every month of 2002, then another one in its place.
    form().iniMain()->UseBmp = 1;
    QTest::keyClick(view, Qt::Key_Escape);
    const QString pictureFile = dataFolder() + QStringLiteral("backmain200200.bmp");
    const auto writePicture = [&](QRgb colour, int seconds) {
        QImage bmp(40, 30, QImage::Format_RGB32);
        bmp.fill(colour);
        ASSERT_TRUE(bmp.save(pictureFile, "BMP"));
        QFile file(pictureFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Another time than the picture before, however fast the two are written.
        file.setFileTime(QDateTime(QDate(2002, 1, 1), QTime(0, 0, seconds)), QFileDevice::FileModificationTime);
    };
    writePicture(qRgb(0, 160, 0), 1);
    ASSERT_TRUE(openView());
    ASSERT_EQ(view->pagesDrawn(), drawn + 12);
    const auto corner = [&](int month) { return view->page(month).pixel(2, view->page(month).height() - 3) & 0xFFFFFF; };
    EXPECT_EQ(corner(5), 0x00A000u);
    writePicture(qRgb(0, 0, 200), 2);
    // Nothing looks at the folder until the window is active again.
    EXPECT_EQ(corner(5), 0x00A000u);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form(), &activate);
    ASSERT_TRUE(waitFor([&] { return view->pagesReady(); }, 20000));
    EXPECT_EQ(view->pagesDrawn(), drawn + 24);
    EXPECT_EQ(corner(5), 0x0000C8u);
    const QImage may = view->page(5);
    EXPECT_EQ(may.convertToFormat(QImage::Format_RGB32), expectedPage(2002, 5, may.size(), picture, nullptr));
    // Activated again with nothing changed: no page is drawn again.
    QApplication::sendEvent(&form(), &activate);
    QApplication::processEvents();
    view->finishDrawing();
    EXPECT_EQ(view->pagesDrawn(), drawn + 24);
}

TEST_F(YearViewTest, PagesStoppedByHidingAreDrawnWhenShownAgain) {
    // Hidden right after it opened (the window minimised): the pages still waiting are dropped, and
    // showing the view again draws them.
    QTest::keyClick(&form(), Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
    YearView* view = form().yearView();
    ASSERT_TRUE(view && view->isVisible());
    view->hide();
    QApplication::processEvents();
    view->show();
    EXPECT_TRUE(waitFor([&] { return view->pagesReady(); }, 20000));
}

TEST_F(YearViewTest, YearOnPaperFromTheWindow) {
    const QString planner = m_dir.filePath(QStringLiteral("planner.pdf"));
    dialogs.saveFileAnswers.push_back(planner);
    YearView* view = openView();
    ASSERT_TRUE(view);
    QTest::mouseClick(view->plannerButton(), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(planner)) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.lastSaveFileStart.endsWith(QStringLiteral("tovimarelsky-planner-2002.pdf")));
    EXPECT_TRUE(dialogs.messageTexts().last().contains(QStringLiteral("プランナーPDFを書き出しました")));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {planner});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+13\\n"))));

    // Ctrl+P prints the year sheet: one page, its title and the twelve months.
    const QString sheet = m_dir.filePath(QStringLiteral("sheet.pdf"));
    dialogs.onPrinterSetup = [&](QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(sheet);
        printer.setResolution(150);
        return true;
    };
    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {sheet, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("2002年")));
    EXPECT_EQ(words.count(QStringLiteral("\f")), 1);
    EXPECT_TRUE(view->isVisible());
}

// The window's print dialog offers the same: the year of the month shown on one landscape sheet
// (margins and method then do not apply), and the planner PDF of that year.
TEST_F(YearViewTest, ThePrintDialogOffersTheYearSheetAndThePlanner) {
    const QString sheet = m_dir.filePath(QStringLiteral("dialog-sheet.pdf"));
    const QString planner = m_dir.filePath(QStringLiteral("dialog-planner.pdf"));
    int printers = 0;
    dialogs.onPrinterSetup = [&](QPrinter& printer) {
        ++printers;
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(sheet);
        printer.setResolution(150);
        return true;
    };
    dialogs.saveFileAnswers.push_back(planner);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TPrtsetForm& dialog = m_windows->printForm();
        ran = dialog.isVisible();
        EXPECT_TRUE(dialog.radMonth->isChecked());
        EXPECT_TRUE(dialog.radYear->isVisible());
        EXPECT_TRUE(dialog.btnPlanner->isVisible());
        EXPECT_EQ(dialog.radYear->text(), QStringLiteral("その年の12か月を1枚に (横向き)"));
        QTest::mouseClick(dialog.radYear, Qt::LeftButton);
        EXPECT_TRUE(dialog.radYear->isChecked());
        EXPECT_FALSE(dialog.radBitmap->isEnabled());
        EXPECT_FALSE(dialog.sedUp->isEnabled());
        QTest::mouseClick(dialog.btnPrint, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());  // the dialog stays, as it does after a month's print
        QTest::mouseClick(dialog.btnPlanner, Qt::LeftButton);
        QTest::mouseClick(dialog.radMonth, Qt::LeftButton);
        EXPECT_TRUE(dialog.radBitmap->isEnabled());
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    QTest::mouseClick(form().btnPrint, Qt::LeftButton);
    ASSERT_TRUE(ran);
    EXPECT_EQ(printers, 1);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {sheet});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString sheetInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(sheetInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << sheetInfo.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(sheetInfo);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());  // landscape
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {sheet, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("2002年")));

    ASSERT_TRUE(QFileInfo::exists(planner)) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs.lastSaveFileStart.endsWith(QStringLiteral("tovimarelsky-planner-2002.pdf")));
    info.start(QStringLiteral("pdfinfo"), {planner});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+13\\n"))));
}

}  // namespace
}  // namespace tv::test
