// The small pictures of the main window's buttons, drawn by the program itself.
#pragma once

#include <QIcon>

namespace tv {

enum class ButtonPicture { Close, Print, Prev, Next, Calendar, Property, Scribble, Find };

QIcon buttonIcon(ButtonPicture picture);

}  // namespace tv
