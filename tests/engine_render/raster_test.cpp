// The rasterizer through sprites: blending, transforms with bilinear edges, exact copies, fill rule.
#include <gtest/gtest.h>

#include "render/draw_context.h"
#include "render/sprite.h"
#include "render_test_util.h"

namespace {

using eng::BlendFactor;
using eng::BlendFunc;

// Callers put the raw pointer straight into an eng::Ptr or addChild. x and y place the disc's
// centre, counted from the bottom left, as the anchor keeps its default.
eng::Sprite* discSprite(int size, eng::Color4B c, float x, float y) {
  eng::Sprite* s = eng::Sprite::createWithTexture(rt::texture(rt::disc(size, c)));
  s->setPosition(x, y);
  return s;
}

// name serves twice: after "blend_" it picks the golden picture, and it becomes the suffix of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct BlendCase {
  const char* name;
  BlendFunc func;
};

class Blending : public ::testing::TestWithParam<BlendCase> {};

TEST_P(Blending, MatchesGolden) {
  eng::Image bg = rt::gradient(48, 48);
  // Half-transparent background pixels too, so destination alpha matters.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x)
      bg.setPixel(x, y, eng::premultiply(uint8_t(x * 5), 40, 200, uint8_t(y * 16)));
  // The 40-pixel disc at 24, 24 spans 4 to 44 on both axes, so its upper part falls on the rows of
  // varying alpha and the rest on the opaque gradient.
  eng::Ptr<eng::Sprite> s = discSprite(40, eng::Color4B(250, 120, 30, 160), 24, 24);
  s->setBlendFunc(GetParam().func);
  EXPECT_TRUE(rt::matchesGolden(rt::render(s.get(), 48, 48, &bg), std::string("blend_") + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Funcs, Blending,
    ::testing::Values(BlendCase{"normal", BlendFunc::normal()}, BlendCase{"additive", BlendFunc::additive()},
                      BlendCase{"one_zero", {BlendFactor::One, BlendFactor::Zero}},
                      BlendCase{"dst_alpha", {BlendFactor::DstAlpha, BlendFactor::OneMinusDstAlpha}},
                      BlendCase{"dst_color", {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha}},
                      BlendCase{"inv_inv", {BlendFactor::OneMinusSrcAlpha, BlendFactor::OneMinusSrcAlpha}},
                      BlendCase{"zero_src_alpha", {BlendFactor::Zero, BlendFactor::SrcAlpha}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Blending, FactorsMeanWhatTheySay) {
  eng::Image bg = rt::gradient(48, 48);
  eng::Ptr<eng::Sprite> s = discSprite(40, eng::Color4B(250, 120, 30, 160), 24, 24);
  // Zero times the source plus One times the background leaves every byte as it was, even under
  // the disc.
  s->setBlendFunc({BlendFactor::Zero, BlendFactor::One});
  eng::Image kept = rt::render(s.get(), 48, 48, &bg);
  EXPECT_EQ(0, std::memcmp(kept.data(), bg.data(), bg.byteSize()));  // nothing changes
  s->setBlendFunc({BlendFactor::One, BlendFactor::Zero});
  eng::Image replaced = rt::render(s.get(), 48, 48, &bg);
  EXPECT_EQ(replaced.pixel(24, 24), eng::premultiply(250, 120, 30, 160));  // the texel itself
  // This pixel is inside the sprite's square, which starts at 4, but outside the disc: about 26
  // from the centre against a radius of 20.
  EXPECT_EQ(replaced.pixel(5, 5), 0u);                                     // transparent texels replace too
}

TEST(Transform, RotatedScaledSpriteMatchesGolden) {
  eng::Ptr<eng::Sprite> s = eng::Sprite::createWithTexture(rt::texture(rt::checker(32, 24)));
  s->setPosition(32, 32);
  s->setRotation(30);
  s->setScale(1.5f, 1.25f);
  eng::Image img = rt::render(s.get(), 64, 64);
  EXPECT_TRUE(rt::matchesGolden(img, "rotate_scale"));
  // Bilinear: along the checker's cell borders colours mix; edges clamp (no see-through rim).
  uint32_t a = eng::premultiply(250, 200, 40, 255), b = eng::premultiply(40, 60, 200, 255);
  // a and b have to stay equal to the checker's two colours; otherwise plain cells would count as
  // mixed and the lower bound would hold without any filtering.
  int mixed = 0, opaque = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint32_t p = img.pixel(x, y);
      opaque += p != 0;
      // A rim sampled against transparency, or an antialiased edge, would show an alpha between 0
      // and 255 here.
      ASSERT_TRUE(p == 0 || (p >> 24) == 255);
      mixed += p != 0 && p != a && p != b;
    }
  EXPECT_GT(mixed, 200);
  // The sprite grows to 48 by 30, an area of 1440 pixels. Rotation keeps the area, and the 40
  // leaves room for pixels gained or lost along the slanted edges.
  EXPECT_NEAR(opaque, 32 * 24 * 1.5 * 1.25, 40);
}

// At scale 1 and whole-pixel offsets each pixel centre falls on a texel centre, where the
// neighbours' bilinear weights are zero, so equality can be exact.
TEST(Transform, UnscaledSpriteAtWholePixelsCopiesTexelsExactly) {
  eng::Image pic = rt::gradient(20, 10);
  eng::Ptr<eng::Sprite> s = eng::Sprite::createWithTexture(rt::texture(pic));
  s->setAnchorPoint(eng::Vec2(0, 0));
  s->setPosition(5, 7);  // bottom-left at x 5, y 7 (up): rows 32-7-10 = 15 .. 24 from the top
  eng::Image img = rt::render(s.get(), 32, 32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(img.pixel(x + 5, y + 15), pic.pixel(x, y)) << x << "," << y;
  // 20 by 10 texels make 200 pixels, so nothing was drawn outside the rectangle compared above.
  EXPECT_EQ(rt::countOpaque(img), 200);
}

// The sprite fills the picture exactly, so flipping must swap texels inside the same rectangle
// without moving it: pixel 0, 0 has to show texel 15, 7.
TEST(Transform, FlipsMirrorThePicture) {
  eng::Image pic = rt::gradient(16, 8);
  eng::Ptr<eng::Sprite> s = eng::Sprite::createWithTexture(rt::texture(pic));
  s->setAnchorPoint(eng::Vec2(0, 0));
  s->setFlippedX(true);
  s->setFlippedY(true);
  eng::Image img = rt::render(s.get(), 16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(img.pixel(x, y), pic.pixel(15 - x, 7 - y));
}

// Triangles that share an edge cover each pixel exactly once: an additive fill shows no seam.
TEST(FillRule, SharedEdgesNeitherOverlapNorGap) {
  eng::Image tex(4, 4);
  tex.clear(10, 10, 10, 255);
  eng::Image out(40, 40);
  eng::DrawContext ctx(out, eng::DrawContext::bottomLeftOrigin(40, 40));
  eng::MeshVertex v[5] = {{{3.3f, 2.7f}, {0, 0}},
                          {{37.1f, 4.2f}, {4, 0}},
                          {{35.6f, 36.9f}, {4, 4}},
                          {{2.2f, 33.4f}, {0, 4}},
                          {{20.3f, 19.1f}, {2, 2}}};
  // Four triangles fan out around vertex 4 inside the quad, so each edge from a corner to that
  // vertex belongs to two triangles.
  int idx[12] = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
  eng::DrawStyle style;
  style.blend = {BlendFactor::One, BlendFactor::One};
  ctx.drawMesh(tex, v, idx, 12, eng::Affine::identity(), style);
  int covered = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t p = out.pixel(x, y);
      // One layer of the texture over an empty pixel gives 0xff0a0a0a. A pixel drawn by two
      // triangles would add up to 20 per colour channel and fail.
      ASSERT_TRUE(p == 0 || p == 0xff0a0a0au) << x << "," << y << " " << std::hex << p;
      covered += p != 0;
    }
  // The quad's area is about 1068 pixels, so this floor rules out a mesh that is mostly missing.
  EXPECT_GT(covered, 900);
}

TEST(Opacity, CascadesToChildrenWhenAsked) {
  eng::Ptr<eng::Node> parent = eng::Node::create();
  parent->setCascadeOpacityEnabled(true);
  eng::Sprite* child = discSprite(24, eng::Color4B(20, 200, 90, 255), 16, 16);
  parent->addChild(child);
  // Only the parent gets 128; the child's own opacity stays as it was, so any dimming has to come
  // through the cascade.
  parent->setOpacity(128);
  eng::Image bg = rt::gradient(32, 32);
  eng::Image cascaded = rt::render(parent.get(), 32, 32, &bg);
  EXPECT_TRUE(rt::matchesGolden(cascaded, "opacity_cascade"));
  // Same as the child drawn alone at half opacity.
  eng::Ptr<eng::Sprite> alone = discSprite(24, eng::Color4B(20, 200, 90, 255), 16, 16);
  alone->setOpacity(128);
  eng::Image direct = rt::render(alone.get(), 32, 32, &bg);
  EXPECT_EQ(0, std::memcmp(cascaded.data(), direct.data(), direct.byteSize()));
  // The parent keeps its opacity of 128, but with cascading off the child's centre must be fully
  // opaque again.
  parent->setCascadeOpacityEnabled(false);
  eng::Image full = rt::render(parent.get(), 32, 32, &bg);
  EXPECT_EQ(full.pixel(16, 16), eng::premultiply(20, 200, 90, 255));
}

// White texels make the product equal the tint, 255 * 128 / 255 = 128, so the expected colour is
// exact.
TEST(Tint, ColourMultipliesTheTexels) {
  eng::Image white(8, 8);
  white.clear(255, 255, 255, 255);
  eng::Ptr<eng::Sprite> s = eng::Sprite::createWithTexture(rt::texture(white));
  s->setAnchorPoint(eng::Vec2(0, 0));
  s->setColor(eng::Color3B(255, 128, 0));
  EXPECT_EQ(rt::render(s.get(), 8, 8).pixel(3, 3), eng::premultiply(255, 128, 0, 255));
}

}  // namespace
