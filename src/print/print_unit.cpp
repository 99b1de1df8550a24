#include "print/print_unit.h"

#include "common/errors.h"
#include "common/messages.h"
#include "dialogs/dialogs.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

namespace tv {

void StretchBitmapToPrinter(QPainter& printer, int x, int y, int width, int height, const QImage& bitmap) {
    drawImageLossless(printer, QRect(x, y, width, height), bitmap);
}

bool PrintPage(QPrinter& printer, const QImage* image, int mode, int left, int top, int right, int bottom,
               const QDate& currentDate, const PageScribbles& scribbles, QSize screenPicture) {
    // The busy cursor is gone before any message of printing is shown, and in any case at the end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool busy = true;
    auto endBusy = [&busy] {
        if (busy) QApplication::restoreOverrideCursor();
        busy = false;
    };
    const auto restoreCursor = qScopeGuard(endBusy);

    QPainter painter;
    try {
        const int dpi = printer.logicalDpiY();
        printer.setDocName(QString::fromLatin1(kPrintJobTitle));
        // The printable area the printer reports; the painter's origin lies at its top-left corner.
        const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
        const QRect page = PrintPageRect(printable.size(), dpi, {left, top, right, bottom});
        if (page.width() <= 0 || page.height() <= 0) {
            // Margins of up to 200 mm a side can exceed the paper; a page squeezed to nothing would
            // only waste a sheet, so nothing is started.
            endBusy();
            showMessage(MessageIcon::Warning,
                        QStringLiteral("余白が大きすぎて、印刷できる範囲がありません。\r\n余白を小さくしてください。"));
            return false;
        }
        if (!painter.begin(&printer)) throw UserError(QStringLiteral("印刷を開始できませんでした。"));

        if (mode == 1) {
            // Pens in printer pixels would be hairlines on paper: they keep the screen's thickness.
            paintPrintPage(painter, printable.size(), dpi, currentDate.year(), currentDate.month(), page, scribbles,
                           nullptr, paperLineScale(page.size(), screenPicture));
        } else if (image && !image->isNull()) {
            // The screen picture as it is, scribbles and today's mark included, stretched to the page.
            StretchBitmapToPrinter(painter, page.x(), page.y(), page.width(), page.height(), *image);
        }
        if (!painter.end()) throw UserError(QStringLiteral("印刷を終了できませんでした。"));
        return printer.printerState() != QPrinter::Error;
    } catch (const std::exception& error) {
        if (painter.isActive()) painter.end();
        endBusy();
        reportError(error);
        return false;
    }
}

}  // namespace tv
