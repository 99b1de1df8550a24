// TWriteForm: the stamp menu that chooses which of the six stamp pictures the stamp tool places.
#include "palette/write_form.h"

#include "palette/drawing_state.h"
#include "scribble/gml.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace tv {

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
    for (int slot = 0; slot < items.size(); ++slot)
        items[slot]->setEnabled(!gml().StampPictures[static_cast<size_t>(slot)].isNull());
}

void TWriteForm::mniSt1Click(int slot) {
    m_stampItems->actions().at(slot)->setChecked(true);
    drawing().StampIndex = slot;
}

}  // namespace tv
