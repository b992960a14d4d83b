#pragma once
// Blend functions: result = src * srcFactor + dst * dstFactor, on premultiplied colour.
#include <cstdint>

namespace eng {

enum class BlendFactor : uint8_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
  DstColor,
  OneMinusDstColor,
};

struct BlendFunc {
  BlendFactor src = BlendFactor::One;
  BlendFactor dst = BlendFactor::OneMinusSrcAlpha;

  bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  bool operator!=(const BlendFunc& o) const { return !(*this == o); }
  bool isNormal() const { return src == BlendFactor::One && dst == BlendFactor::OneMinusSrcAlpha; }

  static constexpr BlendFunc normal() { return {BlendFactor::One, BlendFactor::OneMinusSrcAlpha}; }
  static constexpr BlendFunc additive() { return {BlendFactor::SrcAlpha, BlendFactor::One}; }
  static constexpr BlendFunc replace() { return {BlendFactor::One, BlendFactor::Zero}; }
};

// The numeric codes used in particle files and by the game (0 = zero, 1 = one,
// 0x0300.. = src colour, one minus src colour, src alpha, one minus src alpha, dst alpha,
// one minus dst alpha, dst colour, one minus dst colour). Unknown codes give `fallback`.
BlendFactor blendFactorFromCode(int code, BlendFactor fallback);
int blendFactorCode(BlendFactor f);

}  // namespace eng
