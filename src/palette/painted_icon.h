// Icons drawn by code, painted afresh at whatever size and device pixel ratio a button shows them,
// so they stay sharp at every display scale.
#pragma once

#include <QIcon>
#include <functional>

class QPainter;

namespace tv {

// `paint` draws into a square of `units` x `units`; the painter is scaled to the size asked for.
QIcon paintedIcon(std::function<void(QPainter&)> paint, int units, bool smooth = true);

}  // namespace tv
