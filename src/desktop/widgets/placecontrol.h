#pragma once

#include "platform/twips.h"

#include <QWidget>

#include <algorithm>

namespace qb {

// Names a control and puts it where the window's design has it, in twips. A box keeps at least
// the height its font needs, where the design's height is less.
template <class Control>
Control *PlaceControl(Control *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width),
                         std::max(twips::toPixels(height), control->minimumSizeHint().height()));
    return control;
}

} // namespace qb
