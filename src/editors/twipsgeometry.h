#pragma once

#include "platform/twips.h"

#include <QRect>
#include <QSize>

namespace qb {

// A control's place as the windows are designed, in twips, on the screen in pixels.
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width), twips::toPixels(height));
}

inline QSize TwipsSize(int width, int height)
{
    return QSize(twips::toPixels(width), twips::toPixels(height));
}

} // namespace qb
