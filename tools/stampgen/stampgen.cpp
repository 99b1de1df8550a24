// tovimarelsky-stampgen: draws the six stamp pictures the program ships (a cross, a tick, a question
// mark, an exclamation mark, the character 完 and a clock) and writes them as 24-bit Windows bitmaps
// 0_STUMP.BMP .. 5_STUMP.BMP into the folder given on the command line.
//
// Every picture has a white background, so its top-left pixel is white and the stamp is drawn
// transparently over the page.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 40;
constexpr double kMid = kSize / 2.0;

QPen roundPen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawCross(QPainter& p) {
    p.setPen(roundPen(QColor(210, 30, 40), 6.5));
    p.drawLine(QPointF(9.5, 9.5), QPointF(30.5, 30.5));
    p.drawLine(QPointF(30.5, 9.5), QPointF(9.5, 30.5));
}

void drawTick(QPainter& p) {
    QPainterPath tick;
    tick.moveTo(7.5, 21.0);
    tick.lineTo(16.5, 30.0);
    tick.lineTo(33.0, 9.0);
    p.setPen(roundPen(QColor(25, 150, 60), 6.5));
    p.drawPath(tick);
}

void drawQuestion(QPainter& p) {
    const QColor blue(30, 90, 200);
    QPainterPath hook;
    hook.moveTo(12.0, 13.5);
    hook.arcTo(QRectF(12.0, 5.5, 16.0, 16.0), 180.0, -240.0);
    hook.quadTo(20.0, 22.5, 20.0, 26.5);
    p.setPen(roundPen(blue, 5.5));
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(QPointF(20.0, 33.5), 3.3, 3.3);
}

void drawExclamation(QPainter& p) {
    const QColor orange(230, 110, 0);
    QPainterPath stem;
    stem.moveTo(15.0, 9.5);
    stem.arcTo(QRectF(15.0, 4.5, 10.0, 10.0), 180.0, -180.0);
    stem.lineTo(22.2, 26.5);
    stem.lineTo(17.8, 26.5);
    stem.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(orange);
    p.drawPath(stem);
    p.drawEllipse(QPointF(20.0, 33.0), 3.6, 3.6);
}

void drawFinished(QPainter& p) {
    // A red seal: a ring around the character 完.
    const QColor red(215, 25, 35);
    p.setPen(QPen(red, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(kMid, kMid), 17.0, 17.0);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(23);
    font.setBold(true);
    p.setFont(font);
    p.setPen(red);
    p.drawText(QRectF(0.0, 0.0, kSize, kSize), Qt::AlignCenter, QString::fromUtf16(u"完"));
}

void drawClock(QPainter& p) {
    const QColor rim(50, 60, 80);
    p.setPen(QPen(rim, 2.6));
    p.setBrush(QColor(255, 246, 205));
    p.drawEllipse(QPointF(kMid, kMid), 17.0, 17.0);
    // Hour marks, longer at 12, 3, 6 and 9.
    for (int hour = 0; hour < 12; ++hour) {
        const double angle = qDegreesToRadians(hour * 30.0);
        const double outer = 14.0;
        const double inner = hour % 3 == 0 ? 10.5 : 12.5;
        p.setPen(QPen(rim, hour % 3 == 0 ? 2.0 : 1.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(kMid + inner * std::sin(angle), kMid - inner * std::cos(angle)),
                   QPointF(kMid + outer * std::sin(angle), kMid - outer * std::cos(angle)));
    }
    // Ten past ten.
    auto hand = [&](double degrees, double length, double width) {
        const double a = qDegreesToRadians(degrees);
        p.setPen(roundPen(rim, width));
        p.drawLine(QPointF(kMid, kMid), QPointF(kMid + length * std::sin(a), kMid - length * std::cos(a)));
    };
    hand(305.0, 8.0, 3.0);
    hand(60.0, 12.0, 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 30, 40));
    p.drawEllipse(QPointF(kMid, kMid), 2.0, 2.0);
}

QImage drawStamp(const std::function<void(QPainter&)>& paint) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(p);
    }
    // The page shows through only where a pixel is exactly white, so the faint edge pixels of the
    // smoothing become background instead of a pale fringe on coloured pages.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qRed(line[x]) >= 236 && qGreen(line[x]) >= 236 && qBlue(line[x]) >= 236 &&
                qAbs(qRed(line[x]) - qBlue(line[x])) < 12)
                line[x] = qRgb(255, 255, 255);
    }
    // 24 bits per pixel in the file, as the program's bitmaps have always been.
    return image.convertToFormat(QImage::Format_RGB888);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovimarelsky-stampgen <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists()) {
        std::fprintf(stderr, "tovimarelsky-stampgen: no such folder: %s\n", argv[1]);
        return 1;
    }
    const std::function<void(QPainter&)> stamps[6] = {drawCross, drawTick, drawQuestion,
                                                      drawExclamation, drawFinished, drawClock};
    for (int slot = 0; slot < 6; ++slot) {
        const QString path = folder.filePath(QStringLiteral("%1_STUMP.BMP").arg(slot));
        if (!drawStamp(stamps[slot]).save(path, "BMP")) {
            std::fprintf(stderr, "tovimarelsky-stampgen: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
