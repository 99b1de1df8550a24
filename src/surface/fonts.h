// Maps the Windows Japanese face names kept in settings and data files onto installed fonts.
#pragma once

#include <QString>

namespace tv {

// Registers the substitutions once per process (IPA fonts for the MS Japanese faces). Idempotent.
void registerFontSubstitutions();

// The face name fonts get when a stored face name is empty.
inline QString defaultFaceName() { return QStringLiteral("ＭＳ Ｐゴシック"); }

}  // namespace tv
