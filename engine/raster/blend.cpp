/*
 * Translates blend factors to and from their numeric codes by scanning one shared table in either
 * direction.
 */
#include "raster/blend.h"

namespace eng {

namespace {
struct CodeEntry {
  int code;
  BlendFactor factor;
};
// Each code and each factor appears once, so 0x0302 gives SrcAlpha and SrcAlpha gives 0x0302 back.
constexpr CodeEntry kCodes[] = {
    {0, BlendFactor::Zero},          {1, BlendFactor::One},
    {0x0300, BlendFactor::SrcColor}, {0x0301, BlendFactor::OneMinusSrcColor},
    {0x0302, BlendFactor::SrcAlpha}, {0x0303, BlendFactor::OneMinusSrcAlpha},
    {0x0304, BlendFactor::DstAlpha}, {0x0305, BlendFactor::OneMinusDstAlpha},
    {0x0306, BlendFactor::DstColor}, {0x0307, BlendFactor::OneMinusDstColor},
};
}  // namespace

BlendFactor blendFactorFromCode(int code, BlendFactor fallback) {
  for (const auto& e : kCodes)
    if (e.code == code) return e.factor;
  return fallback;
}

int blendFactorCode(BlendFactor f) {
  for (const auto& e : kCodes)
    if (e.factor == f) return e.code;
  // Reached only by a value with no table row; 1 is One's code.
  return 1;
}

}  // namespace eng
