#include "render/month_page.h"

#include "common/errors.h"
#include "scribble/replay_plan.h"
#include "surface/bitmap.h"
#include "surface/paper_page.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>

namespace tv {

void RefreshCleanPage(CleanPage& clean, const QImage& page) {
    // Kept as runs of equal pixels: a page-sized copy would take 8 MiB at 1920 x 1080, all of it
    // fresh memory for the kernel to fault in, where the runs of a month page take about 300 KiB
    // (the memory of the last runs is used again). A page the runs would not make smaller (a
    // photograph behind it) is copied as a picture instead.
    clean.eraserWidth = page.width() / 24;
    clean.eraserHeight = page.height() / 24;
    if (clean.runs.assign(page, true)) {
        clean.image = QImage();
        return;
    }
    clean.runs = PageRuns();
    QImage& copy = clean.image;
    if (copy.size() == page.size() && copy.format() == page.format() && copy.bytesPerLine() == page.bytesPerLine() &&
        copy.isDetached()) {
        // A copy of the same size is refreshed in place: no second page-sized allocation.
        std::memcpy(copy.bits(), page.constBits(), static_cast<size_t>(page.sizeInBytes()));
        copy.setDotsPerMeterX(page.dotsPerMeterX());
        copy.setDotsPerMeterY(page.dotsPerMeterY());
    } else {
        copy = QImage();  // the old copy goes before the new one is made
        copy = page.copy();
    }
}

namespace {

// The clean page of paper: every layer, as far as they can be drawn. A layer that fails here fails
// in the page's own passes too, which report it; the eraser restores what the screen would show.
void drawCleanPage(Surface& clean, const MonthPage& request) {
    const QRect& p = request.page;
    try {
        DrawCalendar(clean, request.year, request.month, p.left(), p.top(), p.width(), p.height(), true, true, true,
                     true, true, true, true, true, true, true);
    } catch (...) {
    }
}

}  // namespace

void DrawMonthPage(Surface& canvas, const MonthPage& request, unsigned parts, ReplayResult& found) {
    found = ReplayResult{};
    const bool paper = request.target == PageTarget::Printer;
    std::exception_ptr error, replayError;
    if (parts & static_cast<unsigned>(PagePart::FirstPass)) {
        try {
            DrawPagePass(canvas, request.year, request.month, request.page, PagePass::First, request.target);
        } catch (...) {
            error = std::current_exception();
        }
        if (!paper && request.cleanPage) {
            // The eraser copies from this page as the first pass left it, also when the pass stopped
            // at a layer (never from the month shown before); the runs share nothing with the
            // canvas, which goes on receiving scribbles.
            canvas.flush();
            RefreshCleanPage(*request.cleanPage, *canvas.image());
        }
    }
    if ((parts & static_cast<unsigned>(PagePart::Scribbles)) && request.scribbles.lines) {
        ReplaySources sources;
        sources.stampPictures = request.scribbles.stampPictures;
        sources.stampMasks = request.scribbles.stampMasks;
        std::optional<CleanPage> paperClean;
        if (paper && canvas.isPaper()) {
            // On the screen the eraser copies squares of the clean page, which holds every layer.
            // Paper gets its own, recorded at the paper's scale as paper shows it (grey outline, no
            // today's mark), and the square is a twenty-fourth of the printed page: erasing then
            // looks on paper as it did on the screen. Each erased square draws that page again
            // under its clip, so no picture of the whole page at the printer's resolution is made.
            // It is recorded only when an eraser stroke first needs it.
            sources.cleanPage = [&]() -> const CleanPage& {
                const QRect& p = request.page;
                PaperPage* onPaper = canvas.paper();
                auto cleanPaper = std::make_shared<PaperPage>(onPaper->size(), onPaper->dpi());
                cleanPaper->setLineScale(onPaper->lineScale());
                {
                    Surface clean(cleanPaper.get());
                    drawCleanPage(clean, request);
                }
                onPaper->setCleanPage(std::move(cleanPaper));
                paperClean.emplace(CleanPage{QImage(), p.width() / 24, p.height() / 24});
                return *paperClean;
            };
        } else if (paper) {
            // The same page as one picture at the printer's resolution (what paper is checked
            // against): the clean page is a picture of that size.
            sources.cleanPage = [&]() -> const CleanPage& {
                const QRect& p = request.page;
                paperClean.emplace();
                paperClean->image = makeSurfaceImage(canvas.width(), canvas.height(), canvas.dpiY());
                Surface clean(&paperClean->image);
                drawCleanPage(clean, request);
                clean.flush();
                paperClean->eraserWidth = p.width() / 24;
                paperClean->eraserHeight = p.height() / 24;
                return *paperClean;
            };
        } else if (request.cleanPage) {
            CleanPage* clean = request.cleanPage;
            sources.cleanPage = [clean]() -> const CleanPage& { return *clean; };
        }
        try {
            const ReplayPlan* plan = request.scribbles.plan ? request.scribbles.plan() : nullptr;
            if (plan && plan->target == request.page) PaintReplayPlan(canvas, *plan, sources, found);
            else replayScribbles(canvas, *request.scribbles.lines, request.page, sources, found);
        } catch (const ConversionError&) {
            // A damaged object: the replay painted all the others, so the page is finished as well.
            if (!error) replayError = std::current_exception();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if ((parts & static_cast<unsigned>(PagePart::SecondPass)) && !error) {
        DrawPagePass(canvas, request.year, request.month, request.page, PagePass::Second, request.target);
    }
    if (error) std::rethrow_exception(error);
    if (replayError) std::rethrow_exception(replayError);
}

int ReplayedObjectCount(int year, int month, const ScribbleLines& lines, const PageScribbles& stamps) {
    QImage image = makeSurfaceImage(84, 59);
    Surface surface(&image);
    MonthPage request;
    request.year = year;
    request.month = month;
    request.page = image.rect();
    request.scribbles = stamps;
    request.scribbles.lines = &lines;
    request.scribbles.plan = {};
    ReplayResult found;
    try {
        DrawMonthPage(surface, request, static_cast<unsigned>(PagePart::Scribbles), found);
    } catch (const std::exception&) {
        // A damaged object: those before it are counted.
    }
    return found.objectCount;
}

}  // namespace tv
