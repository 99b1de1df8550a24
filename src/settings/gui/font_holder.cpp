#include "settings/gui/font_holder.h"

#include "surface/fonts.h"

#include <cmath>

namespace tv {

FontHolder::FontHolder(QObject* parent) : QObject(parent), m_face(defaultFaceName()) {}

void FontHolder::setFaceName(const QString& name) {
    if (name.isEmpty()) return;
    m_face = name.left(kMaxFaceLength);
}

QFont FontHolder::font() const {
    QFont f(m_face);
    if (m_size > 0) f.setPointSize(m_size);
    return f;
}

void FontHolder::takeFrom(const QFont& chosen) {
    setFaceName(chosen.family());
    // Only the face and the size are kept; a font given in pixels keeps the previous size.
    if (chosen.pointSizeF() > 0) m_size = static_cast<int>(std::nearbyint(chosen.pointSizeF()));
}

}  // namespace tv
