// Node types that draw: clipping, render targets, progress bars, sprite frames, the grid node.
#include <gtest/gtest.h>

#include <fstream>

#include "core/engine.h"
#include "render/clipping_node.h"
#include "render/color_layer.h"
#include "render/grid_node.h"
#include "render/progress_bar.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render_test_util.h"

namespace {

// Fills a w by h picture with one colour and returns a sprite placed by its centre: square(40, 64,
// c, 20, 32) covers columns 0 to 39 of a 64 x 64 picture. The raw pointer has to go into a Ptr or
// under a parent if it is to be kept.
eng::Sprite* square(int w, int h, eng::Color4B c, float x, float y) {
  eng::Image img(w, h);
  img.clear(c.r, c.g, c.b, c.a);
  eng::Sprite* s = eng::Sprite::createWithTexture(rt::texture(std::move(img)));
  s->setPosition(x, y);
  return s;
}

// Same placement by the centre as square(), but the corners of the picture stay outside the disc,
// so the shape tells a real alpha test from a clip to the bounding box.
eng::Sprite* discAt(int size, float x, float y) {
  eng::Sprite* s =
      eng::Sprite::createWithTexture(rt::texture(rt::disc(size, eng::Color4B(255, 255, 255, 255))));
  s->setPosition(x, y);
  return s;
}

// A clipping node over the whole 64 x 64 picture, holding an orange square, clipped by a disc.
eng::ClippingNode* clipped(bool inverted, float threshold, eng::Node* stencil) {
  // The stencil node only decides where things show; what shows is the orange child added below.
  // Orange pixels in a result therefore come from the content, not from the white stencils.
  eng::ClippingNode* c = eng::ClippingNode::create(stencil);
  c->setInverted(inverted);
  c->setAlphaThreshold(threshold);
  c->addChild(square(64, 64, eng::Color4B(240, 140, 20, 255), 32, 32));
  return c;
}

TEST(Clipping, PlainShowsContentOnlyInsideTheStencil) {
  eng::Ptr<eng::ClippingNode> c = clipped(false, 0.05f, discAt(40, 32, 32));
  eng::Image img = rt::render(c.get(), 64, 64);
  EXPECT_TRUE(rt::matchesGolden(img, "clip_plain"));
  EXPECT_EQ(img.pixel(32, 32) >> 24, 255u);
  EXPECT_EQ(img.pixel(2, 2), 0u);
  // A disc 40 wide has radius 20 and an area of about 1257 pixels; the 60 allows for how pixels on
  // the rim are counted.
  EXPECT_NEAR(rt::countOpaque(img), 3.14159 * 20 * 20, 60);
}

TEST(Clipping, InvertedShowsContentOnlyOutside) {
  eng::Ptr<eng::ClippingNode> c = clipped(true, 0.05f, discAt(40, 32, 32));
  eng::Image img = rt::render(c.get(), 64, 64);
  EXPECT_TRUE(rt::matchesGolden(img, "clip_inverted"));
  EXPECT_EQ(img.pixel(32, 32), 0u);
  EXPECT_EQ(img.pixel(2, 2) >> 24, 255u);
  // The complement of the plain case: 4096 - 1257 is about 2839 pixels, with the same allowance
  // for the rim.
  EXPECT_NEAR(rt::countOpaque(img), 64 * 64 - 3.14159 * 20 * 20, 60);
}

TEST(Clipping, NestedClipsIntersectAndInvertedInnerCutsHoles) {
  // Outer: the left 40 columns. Inner (inverted): a disc in the middle is cut out of it.
  eng::Sprite* outerStencil = square(40, 64, eng::Color4B(255, 255, 255, 255), 20, 32);
  eng::Ptr<eng::ClippingNode> outer = eng::ClippingNode::create(outerStencil);
  // The hole has radius 12 around column 32, so it spans about columns 20 to 44 and crosses the
  // outer edge at 40. Where the two overlap, both clips have to hold.
  eng::ClippingNode* inner = clipped(true, 0.05f, discAt(24, 32, 32));
  outer->addChild(inner);
  eng::Image img = rt::render(outer.get(), 64, 64);
  EXPECT_TRUE(rt::matchesGolden(img, "clip_nested"));
  EXPECT_EQ(img.pixel(5, 5) >> 24, 255u);  // inside outer, outside the hole
  EXPECT_EQ(img.pixel(32, 32), 0u);        // in the hole
  EXPECT_EQ(img.pixel(50, 5), 0u);         // outside outer
  // And the stencil is clean afterwards: a plain sprite drawn next shows everywhere.
  eng::Ptr<eng::Sprite> after = square(64, 64, eng::Color4B(0, 0, 255, 255), 32, 32);
  // Both nodes are drawn between one begin() and end(). The nested clip leaves the hole and the
  // right 24 columns empty, so a full count of 4096 is reached only if the blue sprite drew there
  // too.
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(64, 64);
  target->begin();
  target->drawNode(outer.get());
  target->drawNode(after.get());
  target->end();
  EXPECT_EQ(rt::countOpaque(target->image()), 64 * 64);
  // The centre lies in the hole, where the clipped content draws nothing, so blue here can only
  // come from the sprite drawn after it.
  EXPECT_EQ(target->image().pixel(32, 32), eng::premultiply(0, 0, 255, 255));
}

// Contexts hand their stencil buffer on to the next one of the same size: whatever the one
// before did, closed nested clips or a clip it never closed, the next starts from a clean stencil.
TEST(Clipping, EachContextStartsWithACleanStencil) {
  eng::Ptr<eng::ClippingNode> inverted = clipped(true, 0.05f, discAt(40, 32, 32));
  eng::Sprite* outerStencil = square(40, 64, eng::Color4B(255, 255, 255, 255), 20, 32);
  eng::Ptr<eng::ClippingNode> nested = eng::ClippingNode::create(outerStencil);
  nested->addChild(clipped(true, 0.05f, discAt(24, 32, 32)));
  // Off centre and larger than the inverted node's own disc, so marks left over from it would
  // visibly change the clip_inverted picture.
  eng::Ptr<eng::Sprite> mark = discAt(50, 20, 20);
  for (int round = 0; round < 3; ++round) {
    // The picture is thrown away; this render is here for what it does to the stencil before the
    // next one. All sizes stay 64 x 64 because the buffer is handed on only between contexts of
    // equal size.
    rt::render(nested.get(), 64, 64);
    EXPECT_TRUE(rt::matchesGolden(rt::render(inverted.get(), 64, 64), "clip_inverted"))
        << "after nested, round " << round;
    {
      // The inner block ends the context with its clip still open, before the next render asks for
      // a stencil.
      eng::Image scratch(64, 64);
      eng::DrawContext ctx(scratch, eng::DrawContext::bottomLeftOrigin(64, 64));
      eng::ClipScope scope;
      ctx.beginClip(scope, 0.05f);
      mark->visit(ctx, eng::Affine::identity(), true);  // marks, never undone
    }
    EXPECT_TRUE(rt::matchesGolden(rt::render(inverted.get(), 64, 64), "clip_inverted"))
        << "after open clip, round " << round;
  }
}

TEST(Clipping, AlphaThresholdDecidesWhichStencilPixelsCount) {
  // Stencil alpha rises left to right: 0 .. 252.
  eng::Image ramp(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ramp.setPixel(x, y, eng::premultiply(255, 255, 255, uint8_t(x * 4)));
  // Column x has alpha 4x, to be compared with threshold * 255. For 0.5 that is 127.5: column 31
  // has 124 and is hidden, column 32 has 128 and shows. For 0.9 it is 229.5, between column 57
  // (228) and 58 (232). At 0 column 0 is still hidden, as its alpha is not above 0. At 1.0 the
  // whole stencil area counts, even column 0 with alpha 0.
  struct Case {
    float threshold;
    int firstColumn;  // first column shown
  } cases[] = {{0.0f, 1}, {0.5f, 32}, {0.9f, 58}, {1.0f, 0}};
  for (const Case& k : cases) {
    eng::Sprite* st = eng::Sprite::createWithTexture(rt::texture(ramp));
    st->setPosition(32, 32);
    eng::Ptr<eng::ClippingNode> c = clipped(false, k.threshold, st);
    eng::Image img = rt::render(c.get(), 64, 64);
    // Stays -1 if the row is empty, which matches no expected column. One row is enough, as the
    // ramp is the same in each.
    int first = -1;
    for (int x = 0; x < 64 && first < 0; ++x)
      if (img.pixel(x, 10) != 0) first = x;
    EXPECT_EQ(first, k.firstColumn) << "threshold " << k.threshold;
    if (k.threshold == 0.5f) {
      EXPECT_TRUE(rt::matchesGolden(img, "clip_threshold"));
    }
  }
}

TEST(RenderTarget, ReadsBackUprightAndSavesWhatWasDrawn) {
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(32, 16);
  // Components run from 0 to 1 here, unlike the 0 to 255 of Color4B.
  target->beginWithClear(0, 0, 1, 1);                                               // blue
  eng::Ptr<eng::Sprite> top = square(32, 4, eng::Color4B(255, 0, 0, 255), 16, 14);  // y 12..16: the top
  target->drawNode(top.get());
  target->end();
  eng::Image img = target->newImage();
  EXPECT_EQ(img.pixel(0, 0), eng::premultiply(255, 0, 0, 255));  // first row is the top
  EXPECT_EQ(img.pixel(0, 15), eng::premultiply(0, 0, 255, 255));
  EXPECT_TRUE(rt::matchesGolden(img, "render_target_upright"));
  std::string path = ::testing::TempDir() + "zorvik_render_target.png";
  ASSERT_TRUE(target->saveToFile(path));
  eng::Image back;
  ASSERT_TRUE(back.load(path));
  // PNG is lossless, so the saved picture has to come back byte for byte, not just close.
  EXPECT_EQ(0, std::memcmp(back.data(), img.data(), img.byteSize()));
  // Its sprite shows the picture upright elsewhere.
  eng::Sprite* shown = eng::Sprite::createWithSpriteFrame(target->getSprite()->getSpriteFrame());
  // With the anchor in the bottom left corner and the position left at the origin, the sprite
  // fills the 32 x 16 picture pixel for pixel, which the byte comparison needs.
  shown->setAnchorPoint(eng::Vec2(0, 0));
  eng::Image again = rt::render(shown, 32, 16);
  EXPECT_EQ(0, std::memcmp(again.data(), img.data(), img.byteSize()));
}

TEST(RenderTarget, BeginWithoutClearKeepsEarlierDrawing) {
  eng::Ptr<eng::RenderTarget> target = eng::RenderTarget::create(16, 16);
  eng::Ptr<eng::Sprite> left = square(8, 16, eng::Color4B(255, 0, 0, 255), 4, 8);
  eng::Ptr<eng::Sprite> right = square(8, 16, eng::Color4B(0, 255, 0, 255), 12, 8);
  target->beginWithClear(0, 0, 0, 0);
  target->drawNode(left.get());
  target->end();
  target->begin();
  target->drawNode(right.get());
  target->end();
  // Each half covers 128 pixels; if the second begin() cleared the target, only the right 128
  // would be left.
  EXPECT_EQ(rt::countOpaque(target->image()), 256);
}

class Progress : public ::testing::TestWithParam<float> {};

TEST_P(Progress, BarAndRadialShowTheirShare) {
  float pct = GetParam();
  eng::Image pic(40, 40);
  pic.clear(30, 180, 60, 255);
  for (auto type : {eng::ProgressBar::Type::Bar, eng::ProgressBar::Type::Radial}) {
    eng::Ptr<eng::ProgressBar> bar =
        eng::ProgressBar::create(eng::Sprite::createWithTexture(rt::texture(pic)));
    bar->setType(type);
    // The midpoint is the fixed point of the growth: the left edge for the bar, the centre of the
    // turn for the radial. The change rate of (1, 0) lets the bar grow in width only, at full
    // height.
    bar->setMidpoint(type == eng::ProgressBar::Type::Bar ? eng::Vec2(0, 0.5f) : eng::Vec2(0.5f, 0.5f));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPercentage(pct);
    bar->setPosition(20, 20);
    eng::Image img = rt::render(bar.get(), 40, 40);
    bool isBar = type == eng::ProgressBar::Type::Bar;
    // The share of 1600 pixels, give or take 32: at 50 percent 800 are expected, at 0 none and at
    // 100 all.
    EXPECT_NEAR(rt::countOpaque(img, 127), 1600 * pct / 100, 1600 * 0.02)
        << (isBar ? "bar " : "radial ") << pct;
    EXPECT_TRUE(rt::matchesGolden(
        img, std::string(isBar ? "progress_bar_" : "progress_radial_") + std::to_string(int(pct))));
    if (isBar && pct == 50) {
      EXPECT_NE(img.pixel(5, 20), 0u);  // grows from the left
      EXPECT_EQ(img.pixel(35, 20), 0u);
    }
    if (!isBar && pct == 50) {
      EXPECT_NE(img.pixel(35, 20), 0u);  // clockwise from 12 o'clock: the right half
      EXPECT_EQ(img.pixel(5, 20), 0u);
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Percent, Progress, ::testing::Values(0.f, 50.f, 100.f));

TEST(SpriteFrames, SheetFramesShowTheirRectangle) {
  std::string dir = ::testing::TempDir();
  eng::Image sheet(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      sheet.setPixel(x, y, x < 16 ? eng::premultiply(255, 0, 0, 255) : eng::premultiply(0, 0, 255, 255));
  // The picture has to be on disk before addSheet() runs, since the plist names it as its texture.
  ASSERT_TRUE(sheet.save(dir + "zorvik_sheet.png"));
  // The frame outside.png starts at x 30 and is 16 wide, so it would end at 46 on a sheet only 32
  // wide. Such a frame is left out while the rest of the sheet still loads.
  std::ofstream(dir + "zorvik_sheet.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>zorvik_sheet.png</string>
  <key>frames</key><dict>
    <key>red.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
    <key>blue.png</key><dict><key>x</key><integer>16</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
    <key>outside.png</key><dict><key>x</key><integer>30</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>16</integer><key>h</key><integer>16</integer></dict>
  </dict></dict></plist>)";
  auto& cache = eng::SpriteFrameCache::get();
  ASSERT_TRUE(cache.addSheet(dir + "zorvik_sheet.plist"));
  EXPECT_TRUE(cache.addSheet(dir + "zorvik_sheet.plist"));  // again: harmless
  EXPECT_EQ(cache.find("outside.png"), nullptr);
  eng::Ptr<eng::Sprite> s = eng::Sprite::createWithSpriteFrameName("blue.png");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getContentSize(), eng::Size(16, 16));
  s->setAnchorPoint(eng::Vec2(0, 0));
  eng::Image img = rt::render(s.get(), 16, 16);
  // Column 0 is the telling one: its neighbour on the sheet is red, so sampling across the frame's
  // edge would tint it.
  for (int x = 0; x < 16; ++x)
    ASSERT_EQ(img.pixel(x, 8), eng::premultiply(0, 0, 255, 255));  // no red bleeds in
  EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("missing.png"), nullptr);
  cache.removeSheet(dir + "zorvik_sheet.plist");
  EXPECT_EQ(cache.find("red.png"), nullptr);
}

TEST(Sprite, WithoutTextureDrawsNothing) {
  eng::Ptr<eng::Sprite> s = eng::Sprite::create();
  // A size without a texture: the node has an area, yet nothing may be filled in.
  s->setContentSize(eng::Size(10, 10));
  EXPECT_EQ(rt::countOpaque(rt::render(s.get(), 16, 16)), 0);
}

TEST(GridNode, FlatLooksLikeItsChildrenAndRippleMovesThem) {
  eng::Engine::get().setDesignResolution(eng::Size(64, 64), eng::ResolutionPolicy::NoBorder);
  eng::Ptr<eng::GridNode> grid = eng::GridNode::create();
  grid->addChild(eng::Sprite::createWithTexture(rt::texture(rt::checker(48, 48))));
  grid->getChildren()[0]->setPosition(32, 32);
  eng::Image flat = rt::render(grid.get(), 64, 64);
  // The grid node sits at the origin, so its child drawn alone lands on the same pixels, and a
  // flat grid must add no resampling of its own.
  eng::Image plain = rt::render(grid->getChildren()[0], 64, 64);
  EXPECT_EQ(0, std::memcmp(flat.data(), plain.data(), flat.byteSize()));
  eng::Ptr<eng::FiniteAction> ripple = eng::liquidRipple(4, 4, 4, 8, 7);
  // The action is driven by hand: it needs its target before update() can move the grid's points.
  ripple->startWithTarget(grid.get());
  ripple->update(0.13f);
  EXPECT_FALSE(grid->isFlat());
  eng::Image moved = rt::render(grid.get(), 64, 64);
  EXPECT_NE(0, std::memcmp(moved.data(), flat.data(), flat.byteSize()));
  // The ripple shifts pixels but should roughly keep the area: 2304 pixels, give or take 230. The
  // checker leaves 8 pixels free on each side, which gives it room to move.
  EXPECT_NEAR(rt::countOpaque(moved), 48 * 48, 48 * 48 * 0.1);
  // Stopping has to put the grid back to flat, or the children would stay distorted after the
  // effect.
  ripple->stop();
  EXPECT_TRUE(grid->isFlat());
}

}  // namespace
