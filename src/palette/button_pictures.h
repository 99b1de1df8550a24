// The small pictures on the palette's buttons, drawn by code so the program ships no icon files.
#pragma once

#include "palette/tool.h"

#include <QIcon>

namespace tv {

inline constexpr int kButtonPictureSize = 18;

QIcon toolPicture(Tool tool);    // the nine tools with a palette button
QIcon penSizePicture(int size);  // a dot as wide as the pen, 1..5
QIcon fontPicture();
QIcon undoPicture();
QIcon clearPicture();
QIcon pinPicture();
QIcon colorPicture();
QIcon closePicture();

}  // namespace tv
