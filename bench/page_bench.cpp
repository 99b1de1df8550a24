// The month page against the machine's floor: filling a page-sized image and copying it once.
#include "bench_env.h"

#include "render/month_page.h"
#include "surface/bitmap.h"
#include "surface/surface.h"

#include <QImage>
#include <cstring>

namespace tv::bench {
namespace {

// Touching every pixel of the page twice: a fill and a copy into a second image.
void BM_Floor(benchmark::State& state, PageSize size) {
    QImage a(size.w, size.h, QImage::Format_RGB32);
    QImage b(size.w, size.h, QImage::Format_RGB32);
    const auto bytes = static_cast<size_t>(a.sizeInBytes());
    uint colour = 0xFFFFFFFFu;
    a.fill(0u);  // first touch of the pages happens here, not in the loop
    b.fill(0u);
    for (auto _ : state) {
        a.fill(colour);
        std::memcpy(b.bits(), a.constBits(), bytes);
        benchmark::DoNotOptimize(b.constBits());
        benchmark::ClobberMemory();
        colour ^= 0x00010101u;  // a different fill each time, so nothing can be skipped
    }
    if (b.pixel(size.w - 1, size.h - 1) != a.pixel(size.w - 1, size.h - 1)) state.SkipWithError("copy differs");
}

// The first pass of the main window: every layer of the default style, holidays on, and the clean
// page the eraser copies from (taken as runs of equal pixels).
void BM_Page(benchmark::State& state, PageSize size) {
    installPageEnv();
    const int before = countingDialogs().count;
    QImage image = makeSurfaceImage(size.w, size.h);
    Surface surface(&image);
    MonthPage request;
    request.year = kYear;
    request.month = kMonth;
    request.page = QRect(0, 0, size.w, size.h);
    CleanPage clean;
    request.cleanPage = &clean;
    const unsigned firstPass = static_cast<unsigned>(PagePart::FirstPass);
    ReplayResult found;
    DrawMonthPage(surface, request, firstPass, found);  // warm-up: fonts, glyphs
    for (auto _ : state) {
        DrawMonthPage(surface, request, firstPass, found);
        surface.flush();
    }
    failOnMessages(state, before);
    // The page must really have been drawn: something other than white, and the clean page taken.
    if (image == makeSurfaceImage(size.w, size.h)) state.SkipWithError("the page stayed blank");
    if (clean.picture() != image) state.SkipWithError("the clean page differs from the page");
}

}  // namespace

void registerPageBenchmarks() {
    for (const PageSize s : kPageSizes) {
        const std::string wh = std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(("floor/" + wh).c_str(), BM_Floor, s)->Unit(benchmark::kMicrosecond);
    }
    for (const PageSize s : kPageSizes) {
        const std::string wh = std::to_string(s.w) + "x" + std::to_string(s.h);
        benchmark::RegisterBenchmark(("page/" + wh).c_str(), BM_Page, s)->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace tv::bench
