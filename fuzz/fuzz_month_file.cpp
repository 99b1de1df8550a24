// Fuzz target: a month data file read by LoadScribbleLog, replayed onto a small page, then saved and
// loaded again. A load must either refuse the file (and leave the header) or keep its lines, and
// saving what was loaded must give back the same lines: a month left unchanged loses nothing.
#include "fuzz_support.h"

#include "common/errors.h"
#include "render/cal_wrt.h"
#include "scribble/gml.h"
#include "surface/bitmap.h"
#include "surface/fonts.h"
#include "surface/surface.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {

constexpr int kPageWidth = 96;
constexpr int kPageHeight = 68;

QGuiApplication* app = nullptr;
tv::ScribbleLines store;
tv::CleanPage clean;  // the clean page the eraser copies from, as the window keeps it

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Text drawing needs a GUI application; the offscreen platform needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    app = new QGuiApplication(*argc, *argv);
    tv::registerFontSubstitutions();
    tv::fuzz::silenceMessages();
    tv::AttachScribbleLog(store);
    tv::ResetScribbleLog();
    tv::LoadStampPictures(QStringLiteral(TV_SOURCE_DIR "/data/calendar/"));
    clean.image = tv::makeSurfaceImage(kPageWidth, kPageHeight);
    clean.image.fill(0x00c0ffee);
    clean.eraserWidth = kPageWidth / 24;
    clean.eraserHeight = kPageHeight / 24;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = tv::fuzz::scratchFile("MEPO200210.DAT");
    tv::fuzz::writeInput(input, data, size);

    const tv::LoadResult result = tv::LoadScribbleLog(input);
    if (result == tv::LoadResult::Unreadable) tv::fuzz::fail("an existing, readable file was reported unreadable");
    if (result == tv::LoadResult::BadMark &&
        (store.size() != 3 || store[0] != tv::kLogTitle || store[1] != "#2" || store[2] != "!!")) {
        tv::fuzz::fail("a refused file left more than the header in the log");
    }

    QImage page = tv::makeSurfaceImage(kPageWidth, kPageHeight);
    {
        tv::Surface surface(&page);
        try {
            tv::ReplayScribbleLog(surface, 0, 0, kPageWidth, kPageHeight, &clean);
        } catch (const tv::UserError&) {
            // A field that is not a whole number ends the replay; the objects before it stay painted.
        }
        surface.flush();
    }
    if (tv::gml().ObjectCount < 0 || tv::gml().ObjectCount > tv::kMaxObjects) tv::fuzz::fail("object count out of range");
    if (tv::gml().LogFull != (tv::gml().ObjectCount >= tv::kMaxObjects)) tv::fuzz::fail("LogFull disagrees with the count");

    // Leaving the month saves the log; loading that file again must give the same lines back.
    const tv::ScribbleLines loaded = store;
    const QString saved = tv::fuzz::scratchFile("MEPO200211.DAT");
    if (!tv::SaveScribbleLog(saved)) tv::fuzz::fail("saving into the scratch folder failed");
    if (tv::LoadScribbleLog(saved) != tv::LoadResult::Loaded) tv::fuzz::fail("a saved log does not load");
    if (store != loaded) tv::fuzz::fail("save and load changed the lines of the log");
    return 0;
}
