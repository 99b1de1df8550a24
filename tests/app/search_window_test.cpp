// The search window of the real main window: Ctrl+F and the tool-bar button open it, results come
// while typing (newest first, the month in memory included, a month that cannot be read named),
// Enter shows the month of a hit with its place marked and changes nothing, a typed date is offered.
#include "app_fixture.h"

#include "app/cal_form.h"
#include "app/place_mark.h"
#include "app/search_panel.h"
#include "palette/tool.h"
#include "common/cp932.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace tv::test {
namespace {

// A month file holding one text object at the fraction (fx, fy) of the page.
QByteArray monthWithText(const char* utf8, double fx, double fy, const char* mark = "#2") {
    ScribbleObject o;
    o.kind = ObjectKind::Text;
    o.points = {PointValue{static_cast<int>(fx * kPointUnit), static_cast<int>(fy * kPointUnit)}};
    o.text.face = toCp932(QStringLiteral("ＭＳ Ｐゴシック"));
    o.text.size = 12;
    o.text.lines = {toCp932(QString::fromUtf8(utf8))};
    QByteArray bytes = QByteArray(kLogTitle) + "\r\n" + mark + "\r\n!!\r\n";
    for (const std::string& line : scribbleObjectLines(o)) bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes + "!!\r\n";
}

class SearchWindow : public AppFixture {
protected:
    void SetUp() override {
        writeSettings(700, 500);
        // Texts in October and November 2002 (December, today's month, gets one in memory below),
        // and a month the program refuses for its format mark.
        writeFile(monthFile(2002, 10), monthWithText("Dentist at nine", 0.45, 0.55));
        writeFile(monthFile(2002, 11), monthWithText("ＤＥＮＴＩＳＴ again", 0.05, 0.05));
        writeFile(monthFile(2002, 9), monthWithText("dentist refused", 0.5, 0.5, "#3"));
        start();
        ASSERT_EQ(form().currentDate().month(), 12);
    }

    SearchPanel& openWithKeys() {
        QTest::keyClick(&form(), Qt::Key_F, Qt::ControlModifier);
        SearchPanel* panel = form().searchPanel();
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Types the text into the field and waits for its results.
    QStringList find(SearchPanel& panel, const QString& text) {
        panel.edFind->clear();
        // Typed key by key where the test can type the keys; other texts as an input method gives them.
        bool ascii = true;
        for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii) QTest::keyClicks(panel.edFind, text);
        else panel.edFind->setText(text);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !panel.searching(); }, 10000));
        QStringList rows;
        for (int i = 0; i < panel.lstFound->count(); ++i) rows << panel.lstFound->item(i)->text();
        return rows;
    }
    QList<PlaceMark*> marks() { return page().findChildren<PlaceMark*>(); }
};

TEST_F(SearchWindow, ResultsWhileTypingNewestFirstWithTheMonthInMemory) {
    // A text typed into December and not saved yet is found as it is in memory.
    ScribbleObject o;
    o.kind = ObjectKind::Text;
    o.points = {PointValue{50000000, 60000000}};
    o.text.face = "f";
    o.text.size = 12;
    o.text.lines = {"dentist tomorrow"};
    writeScribbleObject(o);

    SearchPanel& panel = openWithKeys();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.focusWidget(), panel.edFind);
    const QStringList rows = find(panel, QStringLiteral("dentist"));
    ASSERT_EQ(rows.size(), 4) << rows.join(QLatin1Char('|')).toStdString();
    // The month that cannot be read comes first, and the count says so.
    EXPECT_EQ(rows[0], QStringLiteral("2002-09  MEPO200209.DAT: データが不正で処理できません"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("2002-12-"))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral("dentist tomorrow")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("2002-11  ")));  // in the title band: the month alone
    EXPECT_TRUE(rows[2].endsWith(QStringLiteral("ＤＥＮＴＩＳＴ again")));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("2002-10-")) && rows[3].endsWith(QStringLiteral("Dentist at nine")));
    EXPECT_EQ(panel.lblStatus->text(), QStringLiteral("3 件　読めない月 1 か月 (上に表示)"));
    EXPECT_EQ(panel.lstFound->currentRow(), 1) << "the newest hit is chosen";
    // The marked part of a row is the text as written.
    EXPECT_EQ(panel.lstFound->item(2)->text().mid(9).mid(panel.lstFound->item(2)->data(Qt::UserRole).toInt(),
                                                          panel.lstFound->item(2)->data(Qt::UserRole + 1).toInt()),
              QStringLiteral("ＤＥＮＴＩＳＴ"));

    // Typing on replaces the results; a text found nowhere says so.
    EXPECT_EQ(find(panel, QStringLiteral("歯医者")), QStringList{QStringLiteral("2002-09  MEPO200209.DAT: データが不正で処理できません")});
    EXPECT_EQ(panel.lblStatus->text(), QStringLiteral("見つかりません　読めない月 1 か月 (上に表示)"));
    // The button opens the same window again.
    panel.hide();
    QTest::mouseClick(form().btnFind, Qt::LeftButton);
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(SearchWindow, EnterShowsTheMonthAndMarksThePlaceChangingNothing) {
    const QByteArray october = readFile(monthFile(2002, 10));
    // The page of October as plain navigation shows it.
    form().sedYY()->setValue(2002);
    form().cmbMM()->setCurrentIndex(9);
    handle([&] { form().btnSelYMClick(); });
    const QImage plain = pageImage();
    handle([&] { form().btnNowClick(); });

    SearchPanel& panel = openWithKeys();
    find(panel, QStringLiteral("nine"));
    ASSERT_EQ(panel.lstFound->count(), 2);  // the month that cannot be read, and the text
    ASSERT_EQ(panel.lstFound->currentRow(), 1);
    QTest::keyClick(panel.edFind, Qt::Key_Return);
    EXPECT_EQ(form().currentDate(), QDate(2002, 10, 1));
    ASSERT_EQ(marks().size(), 1);
    // The mark lies over the text's corner (45 %, 55 % of the picture) and is not drawn into the page.
    const QRect mark = marks().front()->geometry();
    EXPECT_TRUE(mark.contains(page().toWidget(QPoint(page().clientWidth() * 45 / 100 + 2, page().clientHeight() * 55 / 100 + 2))));
    EXPECT_EQ(pageImage(), plain);
    EXPECT_EQ(readFile(monthFile(2002, 10)), october);
    // The mark goes after a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return marks().isEmpty(); }, 5000));
}

TEST_F(SearchWindow, ATypedDateIsOfferedAndShown) {
    SearchPanel& panel = openWithKeys();
    find(panel, QStringLiteral("2003/2/14"));
    EXPECT_TRUE(panel.btnDate->isVisible());
    EXPECT_EQ(panel.btnDate->text(), QStringLiteral("2003-02-14 を表示")) << "one date form, as the results give it";
    EXPECT_TRUE(panel.edFind->placeholderText().contains(QStringLiteral("2027-03-15")));
    QTest::keyClick(panel.edFind, Qt::Key_Return);
    EXPECT_EQ(form().currentDate(), QDate(2003, 2, 1));
    EXPECT_EQ(marks().size(), 1);  // the day's cell
    find(panel, QStringLiteral("2003-04"));
    QTest::mouseClick(panel.btnDate, Qt::LeftButton);
    EXPECT_EQ(form().currentDate(), QDate(2003, 4, 1));
    find(panel, QStringLiteral("dentist"));
    EXPECT_FALSE(panel.btnDate->isVisible());
}

// The results follow the month shown when it changes under them: a text committed, 全削除, and the
// text still being typed in the box.
TEST_F(SearchWindow, ResultsFollowTheMonthWhenItChangesAndFindTheTextBeingTyped) {
    SearchPanel& panel = openWithKeys();
    const auto hitsFor = [&] {
        QStringList rows;
        for (int i = 0; i < panel.lstFound->count(); ++i) rows << panel.lstFound->item(i)->text();
        return rows.filter(QStringLiteral("2002-12-"));
    };
    EXPECT_TRUE(find(panel, QStringLiteral("plumber")).filter(QStringLiteral("2002-12")).isEmpty());

    // Typed into a box on the page, not committed: found where it stands.
    scribbleOn();
    setTool(Tool::Text);
    drag(QPoint(100, 100), QPoint(300, 200));
    form().InputMemo()->insertPlainText(QStringLiteral("plumber at ten"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hitsFor().size() == 1; }, 5000)) << panel.lblStatus->text().toStdString();
    EXPECT_TRUE(hitsFor()[0].endsWith(QStringLiteral("plumber at ten")));
    EXPECT_EQ(panel.lblStatus->text().left(3), QStringLiteral("1 件"));

    // Committed: still one hit, the object in the log now.
    // Ends the typing as a click elsewhere: back in the main window, Escape in the box.
    QApplication::setActiveWindow(&form());
    form().InputMemo()->setFocus();
    QTest::keyClick(form().InputMemo(), Qt::Key_Escape);
    ASSERT_EQ(gml().ObjectCount, 1);
    QTest::qWait(600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.searching(); }, 5000));
    EXPECT_EQ(hitsFor().size(), 1);

    // 全削除, with the box put away (a box still showing the text would record it again when left,
    // and is found as such): the results follow.
    QTest::mouseClick(form().btnSetting, Qt::LeftButton);
    ASSERT_FALSE(form().InputMemo()->isVisible());
    dialogs.confirmAnswers.push_back(true);
    form().NClearClick();
    ASSERT_EQ(gml().ObjectCount, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hitsFor().isEmpty(); }, 5000));
    EXPECT_TRUE(panel.lblStatus->text().startsWith(QStringLiteral("見つかりません")));
}

}  // namespace
}  // namespace tv::test
