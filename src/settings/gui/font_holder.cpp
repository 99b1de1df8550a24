#include "settings/gui/font_holder.h"

#include "surface/fonts.h"

#include <cmath>

namespace tv {

FontHolder::FontHolder(QObject* parent) : QObject(parent), m_face(defaultFaceName()) {}

void FontHolder::setFaceName(const QString& name) {
    if (name.isEmpty()) return;
    m_face = name.left(kMaxFaceLength);
}

// The dialog lists installed families: it starts on the one the stored face is drawn with (a
// Windows name such as "ＭＳ 明朝" it would not find, and would fall back to "Sans Serif").
QFont FontHolder::font() const {
    QFont f(installedFamily(m_face));
    if (m_size > 0) f.setPointSize(m_size);
    return f;
}

void FontHolder::takeFrom(const QFont& chosen) {
    // The family the stored face is drawn with, chosen again, keeps the stored face name.
    if (chosen.family() != installedFamily(m_face)) setFaceName(chosen.family());
    // Only the face and the size are kept; a font given in pixels keeps the previous size.
    if (chosen.pointSizeF() > 0) m_size = static_cast<int>(std::nearbyint(chosen.pointSizeF()));
}

}  // namespace tv
