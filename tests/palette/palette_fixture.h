// The palette window under test, with a stand-in for the main window that owns a real page picture,
// a bound scribble log and settings that are never written to disk.
#pragma once

#include "common/cp932.h"
#include "palette/drawing_state.h"
#include "palette/palette_host.h"
#include "palette/write_form.h"
#include "render/month_page.h"
#include "scribble/gml.h"
#include "session/session.h"
#include "settings/ini_main.h"
#include "support/scripted_dialogs.h"
#include "surface/surface.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

// Stands in for the main window: the page picture and its month, and a record of what was asked.
class RecordingHost : public PaletteHost {
public:
    RecordingHost() : image(210, 150, QImage::Format_RGB32), surface(&image) {
        image.setDotsPerMeterX(3780);  // 96 dpi, as the screen picture
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
    }

    // The parts of the month shown onto the page, as the main window composes them.
    void drawMonthPage(unsigned parts) override {
        MonthPage request;
        request.year = date.year();
        request.month = date.month();
        request.page = QRect(0, 0, image.width(), image.height());
        request.scribbles = {gml().store, &gml().StampPictures, &gml().StampMasks, {}};
        request.cleanPage = &clean;
        ReplayResult found;
        try {
            DrawMonthPage(surface, request, parts, found);
        } catch (...) {
            if (parts & static_cast<unsigned>(PagePart::Scribbles)) CountScribbleLog(found);
            throw;
        }
        if (parts & static_cast<unsigned>(PagePart::Scribbles)) CountScribbleLog(found);
    }
    void pageChanged() override {
        surface.flush();
        ++pageChangedCount;
    }
    void hideTextBox() override {
        // Hiding a shown text box commits its text onto the page: what the page held then.
        if (textBoxShown) pageAtTextCommit = page();
        textBoxShown = false;
    }
    void setTextFont(const QFont& font) override { textFonts.push_back(font); }
    void setTextColor(const QColor& color) override { textColors.push_back(color); }
    void NClearClick() override {
        ++clearCount;
        ResetScribbleLog();
    }
    void scribbleModeEnded() override { ++modeEndedCount; }
    void redoLastObject() override {
        ++redoCount;
        RedoLastObject();
    }
    // As the main window does it: the object taken back, the page drawn again without it.
    void undoLastObject() override {
        UndoLastObject();
        try {
            drawMonthPage(PagePart::FirstPass | PagePart::Scribbles);
        } catch (const std::exception&) {
        }
        pageChanged();
    }
    LogGauge logGauge() const override { return {LogLineCount(), gml().ObjectCount, gml().LogFull}; }

    // The page as the host shows it.
    QImage page() {
        surface.flush();
        return image.copy();
    }

    QImage image;
    Surface surface;
    CleanPage clean;
    QDate date{2024, 5, 15};
    int pageChangedCount = 0;
    bool textBoxShown = false;
    QImage pageAtTextCommit;
    int clearCount = 0;
    int modeEndedCount = 0;
    int redoCount = 0;
    std::vector<QFont> textFonts;
    std::vector<QColor> textColors;
};

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.CalNumFontName = toCp932(QStringLiteral("ＭＳ ゴシック"));
        settings.CalNumFontSize = 10;
        settings.YobiFontName = toCp932(QStringLiteral("ＭＳ ゴシック"));
        settings.YobiFontSize = 8;
        drawing() = DrawingState{};
        session.bindRenderer();
        for (auto& p : gml().StampPictures) p = QImage();
        for (auto& m : gml().StampMasks) m = QImage();
        session.bindLog(store);
    }
    void TearDown() override { form.reset(); }

    TWriteForm& makeForm() {
        form = std::make_unique<TWriteForm>(settings, host);
        return *form;
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The first pass of the month shown, onto the host's page.
    void drawFirstPass() {
        DrawPagePass(host.surface, host.date.year(), host.date.month(),
                     QRect(0, 0, host.image.width(), host.image.height()), PagePass::First, PageTarget::Screen);
    }

    // Appends a filled box object from (x, y) with size (w, h) in tenths of the page.
    static void addFilledBox(int colorRef, int x, int y, int w, int h) {
        AddLogLine("E");
        AddLogLine(std::to_string(colorRef));
        AddLogLine("1");
        AddLogLine(std::to_string(x * 10000000) + "_" + std::to_string(y * 10000000));
        AddLogLine(std::to_string(w * 10000000) + "_" + std::to_string(h * 10000000));
        EndScribbleObject();
    }

    // The page drawn afresh with the log replayed over it, as the main window shows a month.
    QImage pageWithLog() {
        drawFirstPass();
        ReplayScribbleLog(host.surface, 0, 0, host.image.width(), host.image.height());
        return host.page();
    }

    ScribbleLines store;
    // Settings never written to disk; as today a day far from the month shown.
    Session session{[] {
        SessionOptions o;
        o.saveSettings = false;
        o.today = QDate(1900, 1, 1);
        return o;
    }()};
    TIni_Main& settings = session.settings();
    RecordingHost host;
    ScriptedDialogs dialogs;
    std::unique_ptr<TWriteForm> form;
};

}  // namespace tv::test
