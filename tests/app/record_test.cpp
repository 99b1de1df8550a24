// The scribble record's writer and reader against live drawing: each object kind drawn with the
// mouse on the real window gives exactly the lines the writer gives for its fields, the reader gives
// those fields back, and replaying the written objects onto the clean page gives the live pixels.
#include "app_fixture.h"

#include "common/cp932.h"
#include "palette/drawing_state.h"
#include "palette/write_form.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "surface/bitmap.h"

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

// A drag on the picture: the press, the moves with the button held, the release at the last point.
struct LiveCase {
    const char* name;
    Tool tool;
    int color;
    int penSize;
    int stamp;
    std::vector<QPoint> drag;
    QString text;  // typed into the text box, then committed
    ScribbleObject expected;
    QRect clip = {};  // the text's rectangle on the picture
};

ScribbleObject object(ObjectKind kind, int color, int width, std::vector<PointValue> points) {
    ScribbleObject o;
    o.kind = kind;
    o.color = color;
    o.width = width;
    o.points = std::move(points);
    return o;
}

class RecordTest : public AppFixture {
protected:
    void SetUp() override {
        writeSettings(800, 600);
        // A stamp whose white corner leaves the page around a blue block and a red bar.
        QImage stamp(64, 48, QImage::Format_RGB32);
        stamp.fill(Qt::white);
        for (int y = 8; y < 40; ++y)
            for (int x = 8; x < 56; ++x) stamp.setPixel(x, y, y < 16 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        ASSERT_TRUE(stamp.save(dataFolder() + QStringLiteral("0_STUMP.BMP"), "BMP"));
    }

    void drawLive(const LiveCase& c) {
        setTool(c.tool);
        m_windows->palette().btnPenSize1Click(c.penSize);
        m_windows->palette().mniSt1Click(c.stamp);
        drawing().DrawColor = c.color;
        const std::vector<QPoint>& p = c.drag;
        QTest::mousePress(&page(), Qt::LeftButton, {}, p.front());
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            QMouseEvent move(QEvent::MouseMove, p[i], page().mapToGlobal(p[i]), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&page(), &move);
        }
        QTest::mouseRelease(&page(), Qt::LeftButton, {}, p.back());
        if (c.tool == Tool::Text) {
            form().InputMemo()->insertPlainText(c.text);
            form().sedYY()->setFocus(Qt::TabFocusReason);  // leaving the box commits it
            QApplication::processEvents();
        }
    }
};

TEST_F(RecordTest, EveryKindWrittenAndReadBackMatchesLiveDrawing) {
    constexpr int kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;
    ScribbleObject text;
    text.kind = ObjectKind::Text;
    text.color = kGreen;
    text.points = {{50250000, 75333333}};  // the box's corner (400, 477) less the bar, plus 2: (402, 452)
    text.text = {toCp932(QStringLiteral("ＭＳ Ｐゴシック")), 12, true, false, true, false,
                 {toCp932(QStringLiteral("Tovi 会議"))}};
    ScribbleObject stamp;
    stamp.kind = ObjectKind::Stamp;
    stamp.points = {{8000000, 16000000}};  // the release point (64, 96)

    // On 800 x 600 a step of 8 pixels across or 6 down is 1000000 units exactly.
    const LiveCase cases[] = {
        {"pen", Tool::Pen, kRed, 3, 0, {{96, 60}, {160, 120}, {240, 90}, {240, 90}}, {},
         object(ObjectKind::Pen, kRed, 3, {{12000000, 10000000}, {8000000, 10000000}, {10000000, -5000000}, {0, 0}})},
        {"line", Tool::Line, kBlue, 2, 0, {{400, 300}, {440, 330}, {480, 360}},  {},
         object(ObjectKind::Line, kBlue, 2, {{50000000, 50000000}, {10000000, 10000000}})},
        {"box drawn backwards", Tool::Box, kRed, 1, 0, {{560, 120}, {520, 90}, {480, 60}}, {},
         object(ObjectKind::Box, kRed, 1, {{70000000, 20000000}, {-10000000, -10000000}})},
        {"filled box", Tool::FilledBox, kBlue, 4, 0, {{80, 360}, {120, 390}, {160, 420}}, {},
         object(ObjectKind::FilledBox, kBlue, 4, {{10000000, 60000000}, {10000000, 10000000}})},
        {"circle", Tool::Circle, kGreen, 2, 0, {{240, 300}, {280, 330}, {320, 360}}, {},
         object(ObjectKind::Circle, kGreen, 2, {{30000000, 50000000}, {10000000, 10000000}})},
        {"filled circle", Tool::FilledCircle, kRed, 5, 0, {{560, 360}, {520, 330}, {480, 300}}, {},
         object(ObjectKind::FilledCircle, kRed, 5, {{70000000, 60000000}, {-10000000, -10000000}})},
        {"stamp", Tool::Stamp, kBlue, 1, 0, {{40, 48}, {56, 72}, {64, 96}}, {}, stamp},
        // Over the pen stroke and the filled box; the move back onto the press point records nothing.
        {"eraser", Tool::Eraser, kBlue, 2, 0, {{96, 60}, {160, 120}, {96, 60}, {120, 390}, {120, 390}}, {},
         object(ObjectKind::Eraser, kBlue, 2, {{12000000, 10000000}, {8000000, 10000000}, {-5000000, 45000000}})},
        {"text", Tool::Text, kGreen, 1, 0, {{400, 450}, {520, 500}, {640, 540}}, QStringLiteral("Tovi 会議"), text,
         QRect(402, 452, 240, 90)},
    };

    start();
    scribbleOn();
    form().setTextFont([] {
        QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
        f.setPointSize(12);
        f.setBold(true);
        f.setUnderline(true);
        return f;
    }());
    const CleanPage clean{form().cleanPage().picture(), 800 / 24, 600 / 24};
    ASSERT_EQ(clean.image, pageImage());  // nothing drawn yet

    ScribbleLines written{kLogTitle, "#2", "!!"};
    for (const LiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = logLines().size();
        drawLive(c);
        const Lines all = logLines();
        const Lines live(all.begin() + static_cast<long>(before), all.end());

        // The writer gives the lines the live input recorded.
        Lines expected = scribbleObjectLines(c.expected);
        expected.emplace_back("!!");
        EXPECT_EQ(live, expected);

        // The reader gives the fields back and stops on the object's last line.
        const size_t kindLineAt = written.size();
        for (const std::string& line : expected) written.push_back(line);
        size_t i = kindLineAt;
        const std::optional<ScribbleObject> read = readScribbleObject(written, i);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.expected);
        EXPECT_EQ(i, written.size() - 2);

        // Every object written so far, replayed onto the clean page, gives the live page.
        QImage replayed = clean.image.copy();
        {
            Surface surface(&replayed);
            ReplaySources sources;
            sources.stampPictures = &gml().StampPictures;
            sources.stampMasks = &gml().StampMasks;
            sources.cleanPage = [&clean]() -> const CleanPage& { return clean; };
            ReplayResult found;
            replayScribbles(surface, written, QRect(0, 0, 800, 600), sources, found);
            EXPECT_EQ(found.objectCount, static_cast<int>(&c - cases) + 1);
        }
        // The commit draws the text exactly as its replay does, also where it is wider than its box.
        const QImage& expectedPage = replayed;
        const QImage livePage = pageImage();
        EXPECT_NE(livePage, clean.image);
        int differing = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) differing += (livePage.pixel(x, y) & 0xFFFFFF) != (expectedPage.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
}  // namespace tv::test
