// The state of one of the dialog's font dialogs: the face name and point size it starts on and hands back.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

namespace tv {

class FontHolder : public QObject {
    Q_OBJECT
public:
    // Longest face name a font keeps; longer names are cut.
    static constexpr int kMaxFaceLength = 31;

    explicit FontHolder(QObject* parent = nullptr);

    QString faceName() const { return m_face; }
    int pointSize() const { return m_size; }

    // An empty name keeps the previous face; a long one is cut to kMaxFaceLength characters.
    void setFaceName(const QString& name);
    void setPointSize(int size) { m_size = size; }

    // The font the font dialog starts on, and taking over what the user chose there.
    QFont font() const;
    void takeFrom(const QFont& chosen);

private:
    QString m_face;
    int m_size = 0;
};

}  // namespace tv
