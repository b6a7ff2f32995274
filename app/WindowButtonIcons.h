#pragma once

#include <QIcon>

class QPalette;

namespace climate::app {

// The icons of the window buttons beside the link bar, drawn in code at 16 × 16 (and at twice
// that for dense screens) in the palette's button text and highlight colours.
QIcon busMonitorIcon(const QPalette& palette); // a square wave: the signal on the bus
QIcon trendIcon(const QPalette& palette);      // a line rising over two axes
QIcon unitsIcon(const QPalette& palette);      // three units hanging on one line

} // namespace climate::app
