// The values a session starts from, in one place: the window's first
// captions and sliders, orvika-cli's defaults and the intake's all come
// from here.
#pragma once
#include <cstdint>

namespace orvika {

// The inversion's start.
inline constexpr double DefaultInitialRho = 388.0;  // ohm.m, the uniform initial model
inline constexpr double DefaultRhoMin = 10.0;       // ohm.m, the model's lower limit
inline constexpr double DefaultRhoMax = 1000.0;     // ohm.m, and its upper one
inline constexpr double DefaultStepLength = 0.5;

// The intake of a sounding.
inline constexpr double DefaultErrorLimit = 0.1;   // a point starts included when its error is below
inline constexpr double DefaultErrorFloor = 0.05;  // least relative error of rho_a (EDI import, misfit)
// Whether the points that break the depth order start excluded. Field data
// (a transfer-function file) nearly always hold a few, and the start refuses
// a sounding with any, so their intake leaves them out, as the import dialog
// starts; a sounding file and the example keep every point, as the teaching
// window has always loaded them.
inline constexpr bool TransferFunctionExcludesBreakers = true;
inline constexpr bool SoundingFileExcludesBreakers = false;

// orvika-cli's ceiling of included points per method (--max-points raises
// it): about the most each serves in seconds, measured on one core of the
// development machine and stated in its note (docs/methods/*.md), which
// also gives its memory per point. The teaching inversion's is the
// window's own: a step costs O(n^2) and takes about 0.25 s at 1,000 points.
inline constexpr std::int32_t InvertPointCeiling = 1000;
inline constexpr std::int32_t OccamPointCeiling = 5000;     // 0.7 s at 60 layers, 15 s at 500
inline constexpr std::int32_t DplusPointCeiling = 5000;     // 3 s, 240 MB
inline constexpr std::int32_t EnsemblePointCeiling = 1000;  // 4 s at the default iterations
inline constexpr std::int32_t LayeredPointCeiling = 1000;   // about 2 s at 5 layers with every limit

}  // namespace orvika
