// The main window's search: the search window opened by Ctrl+F or the tool-bar button, the month of
// a text found shown with the text's place marked for a moment, and a date typed there shown.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "app/place_mark.h"
#include "app/search_panel.h"
#include "app/text_box.h"
#include "app/window_places.h"
#include "common/cp932.h"
#include "common/errors.h"
#include "common/numbers.h"
#include "palette/drawing_state.h"
#include "render/page_geometry.h"
#include "scribble/gml.h"
#include "scribble/gml_record.h"
#include "search/text_fold.h"
#include "settings/ini_main.h"
#include "surface/fonts.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <algorithm>

namespace tv {

void TCalForm::btnFindClick() {
    if (!m_searchPanel) {
        m_searchPanel = new SearchPanel(this);
        m_searchPanel->sources = [this] { return searchSources(); };
        m_searchPanel->showHit = [this](const SearchHit& hit) { oneAtATime([this, hit] { showFound(hit); }); };
        m_searchPanel->showDate = [this](const DateQuery& date) { oneAtATime([this, date] { showDateFound(date); }); };
        m_searchPanel->contentKey = [this] {
            const QString typed = m_textBox->typed();
            return QStringLiteral("%1-%2 %3 %4\n%5")
                .arg(m_doc ? m_doc->month().year() : 0)
                .arg(m_doc ? m_doc->month().month() : 0)
                .arg(m_doc ? m_doc->revision() : 0)
                .arg(DataFolder, typed);
        };
        // Beside the window, or at the page's edge: never over the page's middle nor the palette.
        m_places->placeToolWindow(m_searchPanel, m_searchPanel->size());
    }
    m_searchPanel->open();
}

SearchSources TCalForm::searchSources() {
    SearchSources sources;
    sources.dataFolder = DataFolder;
    if (IniMain) sources.layout = pageLayoutOf(*IniMain, QSize(MainImg->clientWidth(), MainImg->clientHeight()));
    // The month shown as it is in memory, also what has not been saved yet.
    if (m_doc) sources.shown = MonthInMemory{m_doc->month().year(), m_doc->month().month(), m_doc->lines()};
    // The text being typed, not yet committed, as the object its commit will record: found where it
    // stands on the page.
    if (sources.shown) {
        std::vector<std::string> pending = m_textBox->pendingObject();
        if (!pending.empty()) {
            ScribbleLines& lines = sources.shown->lines;
            for (std::string& line : pending) lines.push_back(std::move(line));
            lines.push_back("!!");
        }
    }
    return sources;
}

bool TCalForm::showMonthOf(int year, int month) {
    if (!m_doc) return false;
    if (!m_doc->isShown(QDate(year, month, 1))) {
        setPickedMonth(year, month);
        btnSelYMClick();
    }
    // The month may not have changed: its save failed, or the year lies beyond the picker's range.
    return m_doc->isShown(QDate(year, month, 1));
}

void TCalForm::showFound(const SearchHit& hit) {
    if (!showMonthOf(hit.year, hit.month) || hit.object.points.empty()) return;
    const int width = MainImg->clientWidth(), height = MainImg->clientHeight();
    const PointValue& at = hit.object.points.front();
    const QPoint corner = textCorner(at, width, height);
    // The text's lines as the page draws them, one under the other, in its own font.
    QFont font(installedFamily(decodeTextLine(hit.object.text.face)));
    font.setPointSize(hit.object.text.size > 0 ? std::min(hit.object.text.size, 1000) : 9);
    font.setBold(hit.object.text.bold);
    font.setItalic(hit.object.text.italic);
    const QFontMetrics metrics(font, &MainImg->bitmap());
    int textWidth = 0;
    for (const std::string& line : hit.object.text.lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(decodeTextLine(line)));
    const int lines = std::max<int>(1, static_cast<int>(hit.object.text.lines.size()));
    const QPoint topLeft = MainImg->toWidget(corner);
    const QPoint bottomRight = MainImg->toWidget(corner + QPoint(std::max(textWidth, 8), metrics.height() * lines));
    PlaceMark::flash(MainImg, QRect(topLeft, bottomRight));
}

void TCalForm::showDateFound(const DateQuery& date) {
    if (!showMonthOf(date.year, date.month) || date.day == 0 || !IniMain) return;
    const int width = MainImg->clientWidth(), height = MainImg->clientHeight();
    try {
        const PageBands bands = pageBands(0, 0, width, height, ymAreaSizeOf(*IniMain));
        const int slot = firstColumn(date.year, date.month, IniMain->StartCount, bugHoseiOf(*IniMain)) + date.day - 1;
        const CellRect cell = gridCell(bands.grid, slot % 7, slot / 7);
        PlaceMark::flash(MainImg, QRect(MainImg->toWidget({cell.left, cell.top}), MainImg->toWidget({cell.right, cell.bottom})));
    } catch (const ConversionError&) {
        // A title share or weekday correction that is no number: the page shows no cells to mark.
    }
}

}  // namespace tv
