#include "dialogs/desktop_place.h"

#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace tv {

bool platformPlacesWindows(const QString& platformName) {
    return !platformName.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

bool platformPlacesWindows() { return platformPlacesWindows(QGuiApplication::platformName()); }

StoredPlace placeToStore(const StoredPlace& stored, const WindowNow& now, bool platformPlaces) {
    StoredPlace out = stored;
    out.state = now.state;
    if (!now.known) return out;
    if (platformPlaces) {
        out.left = now.place.x();
        out.top = now.place.y();
    }
    if (!now.sizeImposed && now.size.isValid() && !now.size.isEmpty()) {
        out.width = now.size.width();
        out.height = now.size.height();
    }
    return out;
}

QRect pageMiddle(const QRect& page) {
    return page.adjusted(page.width() / 3, page.height() / 3, -page.width() / 3, -page.height() / 3);
}

QPoint toolWindowPlace(const QRect& main, const QRect& page, const QRect& palette, const QSize& size,
                       const QRect& screen) {
    const int top = main.top() + 60;
    const QRect besides = palette.isEmpty() ? main : main.united(palette);
    // Down, in this order: below the button bar, below the palette, at the page's foot, at the
    // screen's top and foot. Across, at each: right of the main window, right of it and the palette,
    // on their left, inside at the page's right and left edges, at the screen's edges.
    const int xs[] = {main.right() + 1, besides.right() + 1, main.left() - size.width(), besides.left() - size.width(),
                      page.right() - size.width() - 8, page.left() + 8, screen.right() + 1 - size.width(), screen.left()};
    std::vector<int> ys = {top, page.bottom() - size.height() - 8, screen.top(), screen.bottom() + 1 - size.height()};
    if (!palette.isEmpty()) ys.insert(ys.begin() + 1, palette.bottom() + 1);
    std::vector<QPoint> tried;
    for (const int y : ys)
        for (const int x : xs) tried.emplace_back(x, y);
    const QRect middle = pageMiddle(page);
    const auto onScreen = [&](QPoint p) {
        if (screen.isEmpty()) return p;
        p.setX(std::clamp(p.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
        return p;
    };
    for (const QPoint& want : tried) {
        const QRect at(want, size);
        // A place the screen would have to push elsewhere is no place beside the window.
        if (!screen.isEmpty() && !screen.contains(at)) continue;
        if (at.intersects(middle) || (!palette.isEmpty() && at.intersects(palette))) continue;
        return want;
    }
    return onScreen(QPoint(xs[4], top));
}

}  // namespace tv
