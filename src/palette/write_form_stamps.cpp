// TWriteForm: the stamp menu that chooses which of the six stamp pictures the stamp tool places.
#include "palette/write_form.h"

#include "palette/drawing_state.h"
#include "scribble/gml.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace tv {

namespace {

// The stamp as the page shows it: the colour of its corner pixel transparent.
QIcon stampIcon(const QImage& picture) {
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = shown.pixel(0, 0);
    for (int y = 0; y < shown.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (row[x] == background) row[x] = qRgba(0, 0, 0, 0);
    }
    return QIcon(QPixmap::fromImage(shown));
}

}  // namespace

void TWriteForm::buildStampMenu() {
    mnuStump = new QMenu(this);
    mnuStump->setObjectName(QStringLiteral("mnuStump"));
    m_stampItems = new QActionGroup(this);
    m_stampItems->setExclusive(true);
    const char16_t* const captions[6] = {u"バツ", u"チェック", u"？マーク", u"！マーク", u"完", u"時計"};
    for (int slot = 0; slot < 6; ++slot) {
        QAction* item = mnuStump->addAction(QString::fromUtf16(captions[slot]));
        item->setObjectName(QStringLiteral("mniSt%1").arg(slot + 1));
        item->setCheckable(true);
        item->setChecked(slot == 0);
        item->setData(slot);
        m_stampItems->addAction(item);
        connect(item, &QAction::triggered, this, [this, slot] { mniSt1Click(slot); });
    }
    connect(mnuStump, &QMenu::aboutToShow, this, [this] { mnuStumpPopup(); });
}

void TWriteForm::selStumpMouseUp(Qt::MouseButton) {
    // Any button opens the menu; the left button's click has already chosen the stamp tool.
    mnuStump->popup(stampMenuPoint());
}

void TWriteForm::mnuStumpPopup() {
    const QList<QAction*> items = m_stampItems->actions();
    for (int slot = 0; slot < items.size(); ++slot) {
        const QImage& picture = gml().StampPictures[static_cast<size_t>(slot)];
        items[slot]->setEnabled(!picture.isNull());
        // Each item shows its stamp beside its name, the background colour left out as on the page.
        items[slot]->setIcon(picture.isNull() ? QIcon() : stampIcon(picture));
    }
}

void TWriteForm::mniSt1Click(int slot) {
    m_stampItems->actions().at(slot)->setChecked(true);
    drawing().StampIndex = slot;
}

}  // namespace tv
