// The small pictures on the palette's buttons, drawn by code so the program ships no icon files.
#pragma once

#include <QIcon>

namespace tv {

inline constexpr int kButtonPictureSize = 18;

QIcon toolPicture(int tool);     // 1 pen .. 9 eraser, as the tool numbers of the drawing state
QIcon penSizePicture(int size);  // a dot as wide as the pen, 1..5
QIcon fontPicture();
QIcon undoPicture();
QIcon clearPicture();
QIcon pinPicture();
QIcon colorPicture();
QIcon closePicture();

}  // namespace tv
