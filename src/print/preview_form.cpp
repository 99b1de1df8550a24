/*
 * Builds a plain widget with a single label, placed at (8, 8) without a layout and hidden from the
 * outset.
 */
#include "print/preview_form.h"

#include <QLabel>

namespace tv {

TPreviewForm::TPreviewForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("PreviewForm"));
    Label1 = new QLabel(QStringLiteral("印刷プレビュー"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 8);
    Label1->setVisible(false);
}

}  // namespace tv
