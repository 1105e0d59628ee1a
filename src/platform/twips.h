#pragma once

// Window sizes and positions are designed in twips; the screen works in pixels.
namespace qb::twips {

inline constexpr int TwipsPerPixel = 15;

constexpr int toPixels(int twips) { return twips / TwipsPerPixel; }
constexpr int fromPixels(int pixels) { return pixels * TwipsPerPixel; }

} // namespace qb::twips
