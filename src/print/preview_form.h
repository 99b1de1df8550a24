// TPreviewForm: the print preview window, created hidden at start and never shown.
#pragma once

#include <QWidget>

class QLabel;

namespace tv {

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // invisible
};

}  // namespace tv
