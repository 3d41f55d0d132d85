#pragma once
// The circle constant, once, in the 32-bit float the drawing and the simulation compute in.
//
// Angle conversions that read better as their own names (degrees per radian and back) stay with
// the modules that state them; this header holds only π.
#include <numbers>

namespace kavix {

inline constexpr float kPi = std::numbers::pi_v<float>;  // π rounded to the nearest float

}  // namespace kavix
