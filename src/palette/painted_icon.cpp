/*
 * Turns a drawing function into a QIcon whose engine runs the function again for each pixmap asked
 * of it. Both paint() and pixmap() go through scaledPixmap(), which maps the square of units onto
 * the device pixels, draws, applies the disabled look and sets the pixel ratio. The engine keeps
 * no pixmap, so whatever the function captures must stay valid as long as the icon or a copy of it
 * lives.
 */
#include "palette/painted_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace tv {
namespace {

class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(std::function<void(QPainter&)> paint, int units, bool smooth)
        : m_paint(std::move(paint)), m_units(units), m_smooth(smooth) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // Through a pixmap of the painter's own pixel ratio, so that the disabled look applies.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Rounded up so a fraction never costs a pixel: 18 wide at ratio 1.25 is 22.5, so 23.
        const QSize pixels(static_cast<int>(std::ceil(rect.width() * ratio)),
                           static_cast<int>(std::ceil(rect.height() * ratio)));
        painter->drawPixmap(rect, scaledPixmap(pixels, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `pixels` is the size in device pixels: QIcon has multiplied it by the ratio already.
    QPixmap scaledPixmap(const QSize& pixels, QIcon::Mode mode, QIcon::State, qreal scale) override {
        if (pixels.isEmpty()) return {};
        QPixmap pm(pixels);
        pm.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the style reads the pixmap or pm is
            // replaced.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing, m_smooth);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.scale(static_cast<qreal>(pixels.width()) / m_units, static_cast<qreal>(pixels.height()) / m_units);
            m_paint(p);
        }
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        // Set last: the style may return a new pixmap, and the scaling above counts in device
        // pixels.
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new PaintedIconEngine(m_paint, m_units, m_smooth); }
    QString key() const override { return QStringLiteral("tv.painted"); }

private:
    std::function<void(QPainter&)> m_paint;
    int m_units;
    bool m_smooth;
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon paintedIcon(std::function<void(QPainter&)> paint, int units, bool smooth) {
    return QIcon(new PaintedIconEngine(std::move(paint), units, smooth));
}

}  // namespace tv
