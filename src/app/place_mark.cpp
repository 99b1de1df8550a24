/*
 * Lays a short-lived child widget over another one, lets mouse input through to what lies below,
 * and has a timer delete it.
 */
#include "app/place_mark.h"

#include <QPainter>
#include <QTimer>

namespace tv {

PlaceMark::PlaceMark(QWidget* over) : QWidget(over) {
    setObjectName(QStringLiteral("PlaceMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

PlaceMark* PlaceMark::flash(QWidget* over, const QRect& rect, int ms) {
    for (PlaceMark* old : over->findChildren<PlaceMark*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    auto* mark = new PlaceMark(over);
    constexpr int kMargin = 6;  // room for the frame around the place
    mark->setGeometry(rect.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    mark->show();
    mark->raise();
    // With the mark as context object, deleting it early, as a later flash does, also drops this
    // call.
    QTimer::singleShot(ms, mark, [mark] { mark->deleteLater(); });
    return mark;
}

void PlaceMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(230, 40, 40), 3));
    p.setBrush(QColor(255, 220, 0, 60));
    // Half of the 3 wide pen falls outside the path, so insetting by 1.5 keeps the stroke
    // unclipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
}

}  // namespace tv
