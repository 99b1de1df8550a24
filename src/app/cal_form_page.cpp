// The one redraw of the main window's page: the whole page drawn again from the month document's
// log, with the layers that lie over the scribbles decided in one place (pageParts), for every path
// that redraws it (month change, resize, undo and redo, clearing, merge, restore, reload, calendars
// arriving); and what an operation of the month document changed, drawn and said.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "palette/drawing_state.h"
#include "session/session.h"
#include "sync/month_file_watch.h"

namespace tv {

void TCalForm::composeParts(unsigned parts) {
    MonthPage request;
    request.year = m_doc->month().year();
    request.month = m_doc->month().month();
    request.page = QRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    request.target = PageTarget::Screen;
    request.scribbles = scribbles();
    if (MonthReadAhead* ahead = m_doc->readAheadOfLog()) {
        // The lines in the log are the ones read ahead: their plan is waited for after the first pass.
        request.scribbles.plan = [ahead] { return ahead->plan(); };
    }
    request.cleanPage = &PageBitmap;
    Surface& s = MainImg->surface();
    ReplayResult found;
    const bool replays = (parts & static_cast<unsigned>(PagePart::Scribbles)) != 0;
    try {
        DrawMonthPage(s, request, parts, found);
    } catch (...) {
        if (replays) CountScribbleLog(found);
        s.setPen({0, 1, PenMode::Copy});
        throw;
    }
    if (replays) CountScribbleLog(found);
    s.setPen({0, 1, PenMode::Copy});
}

PageScribbles TCalForm::scribbles() const {
    PageScribbles s = m_session ? m_session->scribbles() : PageScribbles{};
    s.lines = m_doc ? &m_doc->lines() : nullptr;
    return s;
}

void TCalForm::drawMonthPage(unsigned parts) { composeParts(parts); }

unsigned TCalForm::pageParts() const {
    unsigned parts = PagePart::FirstPass | PagePart::Scribbles;
    if (!drawing().ScribbleMode) parts |= static_cast<unsigned>(PagePart::SecondPass);
    return parts;
}

bool TCalForm::redrawPage() {
    // The whole page from the log in memory: white first, so a drawing error leaves a clean page
    // under what could be drawn, never the month before.
    Surface& s = MainImg->surface();
    s.setBrushColor(0xFFFFFF);
    s.fillRect(0, 0, MainImg->clientWidth(), MainImg->clientHeight());
    s.setPenWidth(1);
    bool whole = false;
    guarded([&] {
        composeParts(pageParts());
        whole = true;
    });
    m_doc->dropReadAhead();  // used, or not this month's
    MainImg->showChanged();
    refreshYearView();
    return whole;
}

void TCalForm::showMonthChange(const MonthChange& change) {
    if (change.monthLoaded && m_watch) m_watch->setFile(m_doc->dataFile());
    sayConflictCopiesTaken(change.conflictCopies);
    if (change.logReplaced) {
        // The text box's committed text belongs to the log that was replaced.
        redrawPage();
    }
    showPaletteGauge();
}

}  // namespace tv
