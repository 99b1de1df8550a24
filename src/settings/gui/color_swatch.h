// A framed, filled rectangle showing one colour setting; it holds the COLORREF value itself.
#pragma once

#include <QWidget>

namespace tv {

class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    // The colour as a Windows COLORREF (0x00BBGGRR). The value is kept as given, so a stored
    // setting comes back unchanged even where the screen cannot show every bit of it.
    int colorRef() const { return m_ref; }
    void setColorRef(int ref);

    QSize sizeHint() const override { return QSize(22, 20); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_ref = 0;
};

}  // namespace tv
