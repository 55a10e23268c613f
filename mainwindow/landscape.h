// The picture of the agreement panel: a landscape drawn by code, so the
// program carries no picture from elsewhere.
#pragma once
#include <QImage>

namespace orvika {

inline constexpr int LandscapeWidth = 450;
inline constexpr int LandscapeHeight = 350;

QImage DrawLandscape();

}  // namespace orvika
