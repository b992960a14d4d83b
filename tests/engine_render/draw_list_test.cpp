// Frames recorded as draw lists: drawn in bands on any number of threads they are the bytes of
// drawing at once; a hidden clear changes nothing; the frame is drawn again exactly when its
// picture would change, and then only its changed rows give the bytes of drawing it all.
#include "raster/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/engine.h"
#include "core/scene.h"
#include "core/transition.h"
#include "render/clipping_node.h"
#include "render/color_layer.h"
#include "render/draw_context.h"
#include "render/frame_renderer.h"
#include "render/sprite.h"
#include "render/transition_drawing.h"
#include "render_test_util.h"

namespace {

// The frame size is passed to the images, the origin transforms and the stencils alike, so one
// stencil byte stands for each pixel and two results can be compared byte for byte. The 230 rows
// are not a multiple of 3, 4 or 7, thread counts used below.
constexpr int kW = 150, kH = 230;

eng::Sprite* sprite(eng::Image img) { return eng::Sprite::createWithTexture(rt::texture(std::move(img))); }

// Something of everything a frame holds: a stretched background, turned translucent sprites,
// clips (plain, inverted, nested, marking by threshold), a composite under a clip and a copy.
eng::Ptr<eng::Node> busyScene() {
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* bg = sprite(rt::gradient(64, 96));
  bg->setAnchorPoint(eng::Vec2(0, 0));
  bg->setScale(float(kW) / 64, float(kH) / 96);
  root->addChild(bg);
  // Twelve rounds keep the byte arithmetic in range: at i = 11 the red is 220 and the opacity 230.
  // The remainders scatter the discs over the frame, so i = 5 lands at 185 % 150 = 35 and 265 %
  // 230 = 35.
  for (int i = 0; i < 12; ++i) {
    eng::Sprite* s = sprite(rt::disc(40 + i * 3, eng::Color4B(uint8_t(20 * i), 120, 200, 255)));
    s->setPosition(float(i * 37 % kW), float(i * 53 % kH));
    s->setRotation(float(i * 29));
    s->setOpacity(uint8_t(120 + i * 10));
    root->addChild(s);
  }
  // k = 0 builds the plain clip at (50, 80) with the inverted clip nested in it; k = 1 builds an
  // inverted one at (100, 150) with threshold 0.5, which the mask's alpha of 200 (about 0.78)
  // exceeds.
  for (int k = 0; k < 2; ++k) {
    eng::ClippingNode* clip =
        eng::ClippingNode::create(sprite(rt::disc(70, eng::Color4B(255, 255, 255, 200))));
    clip->setAlphaThreshold(k ? 0.5f : 1.f);
    clip->setInverted(k == 1);
    clip->setPosition(50.f + 50.f * k, 80.f + 70.f * k);
    eng::Sprite* inner = sprite(rt::checker(60, 60));
    inner->setRotation(12);
    clip->addChild(inner);
    if (k == 0) {
      eng::ClippingNode* nested = eng::ClippingNode::create(sprite(rt::disc(30, eng::Color4B(0, 0, 0, 255))));
      nested->setInverted(true);
      nested->addChild(sprite(rt::gradient(50, 50, 10)));
      clip->addChild(nested);
    }
    root->addChild(clip);
  }
  eng::Sprite* copy = sprite(rt::checker(20, 30, 3));
  copy->setPosition(100, 40);
  root->addChild(copy);
  return root;
}

// Gives the reference picture: the context gets no list, so the visit paints straight into the
// image. Its clear colour, origin and order (clear, scene, extra) have to match record(), or
// comparisons fail for reasons unrelated to the list.
eng::Image drawnAtOnce(eng::Node* scene, const std::function<void(eng::DrawContext&)>& extra = {}) {
  eng::Image img(kW, kH);
  eng::DrawContext ctx(img, eng::DrawContext::bottomLeftOrigin(kW, kH));
  ctx.clear(eng::Color4B(10, 20, 30, 255));
  scene->visit(ctx, eng::Affine::identity(), true);
  if (extra) extra(ctx);
  return img;
}

// Does the same steps as drawnAtOnce() but hands the context a list. Callers take the pixels from
// a later list.draw() on a target of the same size.
void record(eng::DrawList& list, eng::Image& target, eng::Node* scene,
            const std::function<void(eng::DrawContext&)>& extra = {}) {
  eng::DrawContext ctx(target, eng::DrawContext::bottomLeftOrigin(kW, kH), list);
  ctx.clear(eng::Color4B(10, 20, 30, 255));
  scene->visit(ctx, eng::Affine::identity(), true);
  if (extra) extra(ctx);
}

// The sizes are compared first because memcmp takes its length from a alone; with a smaller b it
// would read past the end of b's pixels.
bool sameBytes(const eng::Image& a, const eng::Image& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

TEST(DrawList, BandsOnAnyThreadsGiveTheBytesOfDrawingAtOnce) {
  eng::Ptr<eng::Node> scene = busyScene();
  eng::Image over = rt::disc(kW, eng::Color4B(200, 40, 40, 150));
  over.resize(kW, kH);
  auto extra = [&](eng::DrawContext& ctx) {
    ctx.composite(over, 200);
    // A composite under a clip goes through the polygon path, the stencil applied.
    eng::ClipScope scope;
    ctx.beginClip(scope, 1.f);
    ctx.drawRect(eng::Affine::identity(), eng::Rect(20, 30, 60, 50), eng::Color4B(255, 255, 255, 255));
    ctx.clipContent(scope, false);
    ctx.composite(over, 90);
    ctx.endClip(scope);
  };
  const eng::Image expected = drawnAtOnce(scene.get(), extra);
  eng::DrawList list;
  eng::Image target(kW, kH);
  record(list, target, scene.get(), extra);
  ASSERT_TRUE(list.usesStencil());
  for (int threads : {1, 2, 3, 4, 7}) {
    SCOPED_TRACE(threads);
    target.clear(0, 0, 0, 0);
    std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
    list.draw(target, stencil.data(), threads);
    EXPECT_TRUE(sameBytes(target, expected));
    EXPECT_EQ(stencil, std::vector<uint8_t>(stencil.size(), 0)) << "every mark undone";
  }
}

// The scope is begun and given a mask, but neither clipContent nor endClip is called before the
// context goes away. The list is drawn after that block, and the stencil has to come back zeroed.
TEST(DrawList, AClipLeftOpenLeavesNoMarks) {
  eng::Image target(kW, kH);
  eng::DrawList list;
  {
    eng::DrawContext ctx(target, eng::DrawContext::bottomLeftOrigin(kW, kH), list);
    eng::ClipScope scope;
    ctx.beginClip(scope, 1.f);
    ctx.drawRect(eng::Affine::identity(), eng::Rect(10, 10, 40, 40), eng::Color4B(255, 255, 255, 255));
  }
  std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
  list.draw(target, stencil.data(), 3);
  EXPECT_EQ(stencil, std::vector<uint8_t>(stencil.size(), 0));
}

// A clip whose stencil shape is drawn as in the frame before lays the marks it kept; each step
// still gives the bytes of drawing at once, whatever else moved.
TEST(DrawList, UnchangedClipsLayTheirKeptMarks) {
  eng::Ptr<eng::Node> root = eng::Node::create();
  // A shape of two pictures (two fills mark it), one in a different row range.
  eng::Node* shapes = eng::Node::create();
  eng::Sprite* shape = sprite(rt::disc(70, eng::Color4B(255, 255, 255, 180)));
  eng::Sprite* lower = sprite(rt::disc(30, eng::Color4B(255, 255, 255, 255)));
  lower->setPosition(20, -60);
  shapes->addChild(shape);
  shapes->addChild(lower);
  eng::ClippingNode* clip = eng::ClippingNode::create(shapes);
  clip->setAlphaThreshold(0.4f);
  clip->setPosition(60, 90);
  shape->setRotation(20);
  eng::Sprite* inner = sprite(rt::checker(90, 90));
  clip->addChild(inner);
  eng::ClippingNode* holes = eng::ClippingNode::create(sprite(rt::disc(40, eng::Color4B(0, 0, 0, 255))));
  holes->setInverted(true);
  holes->setPosition(100, 160);
  holes->addChild(sprite(rt::gradient(80, 80)));
  root->addChild(clip);
  root->addChild(holes);
  struct Step {
    const char* name;
    std::function<void()> change;
    int reused;  // clips whose marks are kept from the step before
  } steps[] = {
      {"first frame", [] {}, 0},
      {"the same again", [] {}, 2},
      {"content moves", [&] { inner->setPositionX(inner->getPositionX() + 3); }, 2},
      {"a stencil shape turns", [&] { shape->setRotation(25); }, 1},
      {"a stencil picture changes", [&] { shape->getTexture()->mutableImage().setPixel(35, 35, 0); }, 1},
      {"a clip moves", [&] { holes->setPositionY(150); }, 1},
      {"settled", [] {}, 2},
  };
  eng::MarkCache cache;
  eng::DrawList list;
  eng::Image target(kW, kH);
  std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
  int threads = 1;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.change();
    record(list, target, root.get());
    uint64_t before = cache.reused();
    list.draw(target, stencil.data(), threads, &cache);
    threads = threads == 1 ? 3 : 1;  // bands and one thread share the kept marks
    EXPECT_EQ(int(cache.reused() - before), st.reused);
    EXPECT_TRUE(sameBytes(target, drawnAtOnce(root.get())));
    EXPECT_EQ(stencil, std::vector<uint8_t>(stencil.size(), 0));
  }
}

// A scaled or turned picture drawn alike two frames running is kept sampled and drawn 1:1 from
// then on, with its tint, blend and clip; each step still gives the bytes of drawing at once.
TEST(DrawList, UnchangedPicturesAreKeptSampled) {
  eng::Ptr<eng::Node> root = eng::Node::create();
  eng::Sprite* bg = sprite(rt::gradient(64, 90));
  bg->setAnchorPoint(eng::Vec2(0, 0));
  bg->setScale(float(kW) / 64, float(kH) / 90);
  bg->setOpacity(230);
  root->addChild(bg);
  eng::Sprite* flipped = sprite(rt::checker(40, 30));
  flipped->setScale(-2.2f, 1.7f);
  flipped->setPosition(80, 120);
  root->addChild(flipped);
  eng::Sprite* turned = sprite(rt::disc(80, eng::Color4B(200, 120, 40, 255)));
  turned->setRotation(33);
  turned->setPosition(70, 80);
  turned->setColor(eng::Color3B(250, 200, 120));
  turned->setOpacity(180);
  root->addChild(turned);
  eng::Sprite* glow = sprite(rt::checker(50, 50));
  glow->setRotation(-50);
  glow->setScale(1.3f);
  glow->setPosition(100, 170);
  glow->setBlendFunc(eng::BlendFunc::additive());
  root->addChild(glow);
  eng::Sprite* mover = sprite(rt::disc(30, eng::Color4B(10, 200, 90, 220)));
  mover->setPosition(40, 50);
  root->addChild(mover);
  eng::ClippingNode* clip = eng::ClippingNode::create(sprite(rt::disc(60, eng::Color4B(255, 255, 255, 255))));
  clip->setPosition(90, 150);
  eng::Sprite* clipped = sprite(rt::gradient(30, 30, 200));
  clipped->setScale(2.5f);
  clip->addChild(clipped);
  root->addChild(clip);
  struct Step {
    const char* name;
    std::function<void()> change;
    int reused;  // pictures drawn from kept samples
  } steps[] = {
      {"first frame", [] {}, 0},
      {"again: now kept", [] {}, 0},
      {"again: drawn from the kept", [] {}, 5},
      {"something else moves", [&] { mover->setPositionX(44); }, 5},
      {"the background's pixels change", [&] { bg->getTexture()->mutableImage().setPixel(5, 5, 0xff00ff00); },
       4},
      {"kept again", [] {}, 4},
      {"and reused", [] {}, 5},
      {"a picture moves", [&] { flipped->setPositionY(121.5f); }, 4},
      {"a picture turns", [&] { turned->setRotation(34); }, 3},
  };
  eng::PictureCache cache;
  eng::DrawList list;
  eng::Image target(kW, kH);
  std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
  int threads = 1;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.change();
    record(list, target, root.get());
    uint64_t before = cache.reused();
    list.draw(target, stencil.data(), threads, nullptr, &cache);
    threads = threads == 1 ? 4 : 1;
    EXPECT_EQ(int(cache.reused() - before), st.reused);
    EXPECT_TRUE(sameBytes(target, drawnAtOnce(root.get())));
  }
}

// Kept marks and kept samples are made row by row: a frame that draws some columns of some rows
// makes them there, a later one that draws others makes them there; every drawn pixel has the
// bytes of drawing at once, and no pixel outside what was asked for is touched.
TEST(DrawList, KeptMarksAndPicturesMadeInStripesGiveTheBytesOfDrawingAtOnce) {
  eng::Ptr<eng::Node> scene = busyScene();
  const eng::Image expected = drawnAtOnce(scene.get());
  eng::MarkCache marks;
  eng::PictureCache pictures;
  eng::DrawList list;
  eng::Image target(kW, kH);
  std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
  for (int step = 0; step < 6; ++step) {
    SCOPED_TRACE(step);
    // Stripes of rows; in the first steps a slanted run of each (as a moving fold changes it).
    std::vector<eng::RowSpan> rows(kH);
    for (int y = 0; y < kH; ++y) {
      if (step < 5 && (y / 37 + step) % 2 != 0) continue;
      int x0 = step < 2 || step == 3 ? (y * 3 + step * 41) % (kW / 2) : 0;
      rows[size_t(y)] = {x0, step < 2 || step == 3 ? x0 + kW / 3 + step * 9 : kW};
    }
    target.clear(1, 2, 3, 4);
    uint8_t untouched[4];
    std::memcpy(untouched, target.row(0), 4);
    record(list, target, scene.get());
    list.draw(target, stencil.data(), 1 + step % 3, &marks, &pictures, &rows);
    // Asked-for pixels are drawn; others nearby may be (blocks of rows share their columns), but
    // only with the right bytes; rows not asked for are left alone.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* got = target.row(y) + x * 4;
        bool asked = x >= rows[size_t(y)].x0 && x < rows[size_t(y)].x1;
        bool right = std::memcmp(got, expected.row(y) + x * 4, 4) == 0;
        bool left = std::memcmp(got, untouched, 4) == 0;
        ASSERT_TRUE(asked ? right : rows[size_t(y)].empty() ? left : right || left) << x << ", " << y;
      }
    EXPECT_EQ(stencil, std::vector<uint8_t>(stencil.size(), 0));
  }
  EXPECT_GT(marks.reused(), 0u);
  EXPECT_GT(pictures.reused(), 0u);
}

// An opaque picture over whole rows, outside any clip, hides what was drawn there before it:
// those rows start at it. Upright and slightly turned, over clips and under later ones, the
// bytes are those of drawing at once.
TEST(DrawList, OpaqueRowsHideWhatLiesBeneath) {
  eng::Ptr<eng::Node> scene = busyScene();
  eng::Sprite* band = sprite(rt::checker(40, 20));  // every texel opaque
  band->setScale(float(kW + 20) / 40, 2.5f);
  band->setPosition(kW / 2.f, 150);
  band->setRotation(3);
  scene->addChild(band);
  eng::Sprite* upright = sprite(rt::checker(30, 10, 5));
  upright->setScale(float(kW) / 30, 3);
  upright->setPosition(kW / 2.f, 60);
  scene->addChild(upright);
  eng::ClippingNode* later =
      eng::ClippingNode::create(sprite(rt::disc(50, eng::Color4B(255, 255, 255, 255))));
  later->setPosition(75, 150);
  later->addChild(sprite(rt::gradient(60, 60)));
  scene->addChild(later);
  const eng::Image expected = drawnAtOnce(scene.get());
  eng::DrawList list;
  eng::Image target(kW, kH);
  record(list, target, scene.get());
  std::vector<uint32_t> from;
  ASSERT_TRUE(list.firstCalls(1, from));
  EXPECT_GT(std::count_if(from.begin(), from.end(), [](uint32_t f) { return f > 1; }), 40);
  for (int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    target.clear(1, 2, 3, 4);
    std::vector<uint8_t> stencil(size_t(kW) * kH, 0);
    list.draw(target, stencil.data(), threads);
    EXPECT_TRUE(sameBytes(target, expected));
    EXPECT_EQ(stencil, std::vector<uint8_t>(stencil.size(), 0));
  }
}

// The clear is left out only when the first picture hides it; either way the bytes are those
// of clearing first.
TEST(DrawList, AnOpaqueFullFramePictureHidesTheClear) {
  eng::Image opaque = rt::gradient(40, 60), holed = rt::gradient(40, 60);
  holed.setPixel(39, 59, 0);
  struct Case {
    const char* name;
    std::function<eng::Node*()> first;
    bool hidden;
  } cases[] = {
      {"opaque picture over the frame", [&] { return sprite(opaque); }, true},
      {"one clear texel", [&] { return sprite(holed); }, false},
      {"translucent",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setOpacity(200);
         return s;
       },
       false},
      {"a pixel short",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setPositionX(1);
         return s;
       },
       false},
      // Float residue at the frame's edges: what counts is every pixel centre.
      {"edges a hair inside",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setPosition(0.0001f, -0.0001f);
         return s;
       },
       true},
      {"left edge short of the first centre",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setPositionX(0.45f);
         return s;
       },
       true},
      {"right edge short of the last centre",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setPositionX(-0.55f);
         return s;
       },
       false},
      {"turned",
       [&] {
         eng::Sprite* s = sprite(opaque);
         s->setRotation(0.5f);
         return s;
       },
       false},
      {"opaque colour",
       [] { return eng::ColorLayer::create(eng::Color4B(9, 8, 7, 255), float(kW), float(kH)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Ptr<eng::Node> root = eng::Node::create();
    eng::Node* first = c.first();
    if (auto* s = dynamic_cast<eng::Sprite*>(first)) {
      s->setAnchorPoint(eng::Vec2(0, 0));
      s->setScale(float(kW) / 40, float(kH) / 60);
    }
    root->addChild(first);
    eng::Sprite* top = sprite(rt::disc(30, eng::Color4B(0, 200, 0, 128)));
    top->setPosition(70, 70);
    root->addChild(top);
    eng::DrawList list;
    eng::Image target(kW, kH);
    record(list, target, root.get());
    EXPECT_EQ(list.clearIsHidden(), c.hidden);
    target.clear(1, 2, 3, 4);  // what a hidden clear would leave showing
    list.draw(target, nullptr, 2);
    EXPECT_TRUE(sameBytes(target, drawnAtOnce(root.get())));
  }
}

class FrameRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::get().reset();
    scene = eng::Scene::create();
    eng::Engine::get().runWithScene(scene);
    eng::Engine::get().frame(1.f / 60);
    renderer.setFrameSize(kW, kH);
    // One design point a pixel, whatever an earlier test left.
    eng::Engine::get().setDesignResolution(eng::Size(kW, kH), eng::ResolutionPolicy::ExactFit);
    renderer.setThreads(3);
    renderer.setBackground(bg[0], bg[1], bg[2]);
  }
  void TearDown() override {
    renderer.setThreads(0);
    renderer.setBackground(0, 0, 0);
    eng::Engine::get().reset();
  }
  // What drawing `node` at once into a frame of the renderer's size gives.
  eng::Image drawnNow(eng::Node* node) {
    const eng::Image& frame = renderer.lastFrame();
    eng::Image expected(frame.width(), frame.height());
    expected.clear(bg[0], bg[1], bg[2], 255);
    eng::Engine& e = eng::Engine::get();
    eng::Vec2 o = e.designToFrame(eng::Vec2(0, 0));
    eng::Vec2 ux = e.designToFrame(eng::Vec2(1000, 0)) - o, uy = e.designToFrame(eng::Vec2(0, 1000)) - o;
    eng::DrawContext ctx(expected, eng::Affine{ux.x / 1000, ux.y / 1000, uy.x / 1000, uy.y / 1000, o.x, o.y});
    if (auto* scene = dynamic_cast<eng::Scene*>(node))
      eng::drawScene(scene, ctx);  // a transition in its look, as the frame draws it
    else
      node->visit(ctx, eng::Affine::identity(), true);
    return expected;
  }
  eng::FrameRenderer& renderer = eng::FrameRenderer::get();
  eng::Scene* scene = nullptr;
  uint8_t bg[3] = {0, 0, 0};
};

// After each change the frame is drawn (and equals drawing at once); with nothing changed it is not.
TEST_F(FrameRendererTest, DrawsAgainExactlyWhenThePictureWouldChange) {
  eng::Sprite* s = sprite(rt::gradient(30, 30));
  s->setPosition(40, 40);
  scene->addChild(s);
  eng::Sprite* hidden = sprite(rt::gradient(10, 10));
  hidden->setVisible(false);
  scene->addChild(hidden);
  struct Step {
    const char* name;
    std::function<void()> change;
    bool redraws;
  } steps[] = {
      {"first frame", [] {}, true},
      {"nothing", [] {}, false},
      {"moved", [&] { s->setPositionX(41); }, true},
      {"nothing again", [] {}, false},
      {"an invisible node changed", [&] { hidden->setPositionX(5); }, false},
      {"opacity", [&] { s->setOpacity(100); }, true},
      {"picture's pixels", [&] { s->getTexture()->mutableImage().setPixel(3, 3, 0xff0000ff); }, true},
      {"picture's pixels written back the same",
       [&] { s->getTexture()->mutableImage().setPixel(3, 3, 0xff0000ff); }, true},
      {"background", [&] { bg[0] = 9, renderer.setBackground(bg[0], bg[1], bg[2]); }, true},
      {"the frame drawn over by someone else",
       [&] { const_cast<eng::Image&>(renderer.lastFrame()).clear(0, 0, 0, 0); }, true},
      {"thread count", [&] { renderer.setThreads(1); }, false},
      {"frame size", [&] { renderer.setFrameSize(kW + 2, kH); }, true},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.change();
    uint64_t drawn = renderer.framesDrawn();
    const eng::Image& frame = renderer.renderFrame();
    EXPECT_EQ(renderer.lastFrameChanged(), st.redraws);
    EXPECT_EQ(renderer.framesDrawn() - drawn, st.redraws ? 1u : 0u);
    // Whether drawn or kept, the frame is what drawing the scene now gives.
    EXPECT_TRUE(sameBytes(frame, drawnNow(scene)));
  }
}

// The turning page is the outgoing scene as the turn found it: the first page starts from the
// last frame, drawn before the scene moved, and shows the scene as it is then (early in the turn
// the page still covers the frame's top half unfolded); what moves later does not show, so the
// page's picture holds still under the fold.
TEST_F(FrameRendererTest, TheTurningPageShowsTheOutgoingSceneAsTheTurnFoundIt) {
  scene->addChild(eng::ColorLayer::create(eng::Color4B(200, 180, 40, 255), float(kW), float(kH)));
  eng::Sprite* s = sprite(rt::gradient(30, 30));
  s->setPosition(40, 200);  // in the frame's top rows
  scene->addChild(s);
  eng::Scene* incoming = eng::Scene::create();
  incoming->addChild(eng::ColorLayer::create(eng::Color4B(20, 90, 200, 255), float(kW), float(kH)));
  eng::Engine& e = eng::Engine::get();
  renderer.renderFrame();
  e.replaceScene(eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, 30.f, incoming));
  struct Step {
    const char* name;
    std::function<void()> change;
  } steps[] = {{"first", [&] { s->setPositionX(60); }},
               {"still", [] {}},
               {"moved", [&] { s->setPositionX(90); }},
               {"still again", [] {}}};
  eng::Image page;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    st.change();
    e.frame(1.f / 60);
    ASSERT_TRUE(e.isInTransition());
    if (page.empty()) page = drawnNow(scene);  // the outgoing scene as the turn began
    const eng::Image& frame = renderer.renderFrame();
    size_t half = frame.byteSize() / 2;
    EXPECT_EQ(std::memcmp(frame.data(), page.data(), half), 0);
  }
}

// A whole page turn, the incoming scene moving beneath it: every frame, drawn only where the fold
// and the moving sprite changed it, is the turn drawn at once; most frames leave most pixels.
TEST_F(FrameRendererTest, APageTurnDrawnWhereItChangedIsTheTurnDrawnAtOnce) {
  scene->addChild(eng::ColorLayer::create(eng::Color4B(200, 180, 40, 255), float(kW), float(kH)));
  scene->addChild(sprite(rt::checker(kW, kH, 7)));
  eng::Scene* incoming = eng::Scene::create();
  incoming->addChild(eng::ColorLayer::create(eng::Color4B(20, 90, 200, 255), float(kW), float(kH)));
  eng::Sprite* mover = sprite(rt::gradient(40, 40));
  mover->setRotation(20);
  incoming->addChild(mover);
  eng::Engine& e = eng::Engine::get();
  renderer.renderFrame();
  e.replaceScene(eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, 0.5f, incoming));
  int frames = 0;
  for (int f = 0; f < 40; ++f) {
    SCOPED_TRACE(f);
    mover->setPosition(float(f * 4), float(f * 5));
    e.frame(1.f / 60);
    if (!e.isInTransition()) break;
    const eng::Image& frame = renderer.renderFrame();
    ++frames;
    ASSERT_TRUE(sameBytes(frame, drawnNow(e.getRunningScene())));
  }
  EXPECT_GT(frames, 20);
}

// Over a whole turn every pixel is the page, the incoming scene or the page's back (paper with
// the page showing through): the back is there wherever the fold has uncovered it, however far
// the fold moved since the last frame.
TEST_F(FrameRendererTest, EveryPixelOfATurnIsThePageTheBackOrTheIncomingScene) {
  const eng::Color4B outColour(150, 60, 120, 255), inColour(20, 90, 200, 255);
  scene->addChild(eng::ColorLayer::create(outColour, float(kW), float(kH)));
  eng::Scene* incoming = eng::Scene::create();
  incoming->addChild(eng::ColorLayer::create(inColour, float(kW), float(kH)));
  // The back's colour as the page's own composite lays it.
  eng::Image page(1, 1), back(1, 1);
  page.clear(outColour.r, outColour.g, outColour.b, 255);
  back.clear(246, 244, 238, 255);
  eng::Surface s{&back, nullptr, 0, 0, 1, 1};
  eng::compositeImage(s, page, 0, 0, 70);
  const uint32_t allowed[3] = {page.pixel(0, 0), back.pixel(0, 0), [&] {
                                 eng::Image in(1, 1);
                                 in.clear(inColour.r, inColour.g, inColour.b, 255);
                                 return in.pixel(0, 0);
                               }()};
  eng::Engine& e = eng::Engine::get();
  renderer.renderFrame();
  e.replaceScene(eng::TransitionScene::create(eng::TransitionScene::Kind::PageTurnForward, 0.6f, incoming));
  struct Step {
    float seconds;  // frames of very different lengths: the fold jumps or creeps
  } steps[] = {{1 / 60.f}, {0.2f}, {1 / 120.f}, {0.15f}, {1 / 60.f}, {0.1f}};
  bool backSeen = false;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.seconds);
    e.frame(st.seconds);
    if (!e.isInTransition()) break;
    const eng::Image& frame = renderer.renderFrame();
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x) {
        uint32_t p = frame.pixel(x, y);
        backSeen = backSeen || p == allowed[1];
        ASSERT_TRUE(p == allowed[0] || p == allowed[1] || p == allowed[2])
            << x << ", " << y << ": " << std::hex << p;
      }
  }
  EXPECT_TRUE(backSeen);
}

// Where a frame changed is worked out row by row from each moved polygon's own edges: turned
// pictures sliding in past the left and right edges, under and over others, are drawn only
// where they changed and still give every byte of drawing at once.
TEST_F(FrameRendererTest, TurnedPicturesMovingPastTheEdgesAreDrawnWhereTheyChanged) {
  scene->addChild(eng::ColorLayer::create(eng::Color4B(30, 60, 90, 255), float(kW), float(kH)));
  struct Mover {
    float x, y, angle, dx;
  } movers[] = {{-40, 120, 25, 7}, {float(kW) + 30, 60, -40, -9}, {kW / 2.f, 150, 80, 3}};
  std::vector<eng::Sprite*> sprites;
  for (const Mover& m : movers) {
    eng::Sprite* s = sprite(rt::checker(40, 20));
    s->setScale(3.f, 5.f);
    s->setRotation(m.angle);
    s->setPosition(m.x, m.y);
    scene->addChild(s);
    sprites.push_back(s);
  }
  renderer.renderFrame();
  int partial = 0;
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(f);
    for (size_t i = 0; i < sprites.size(); ++i)
      sprites[i]->setPositionX(movers[i].x + movers[i].dx * float(f + 1));
    const eng::Image& frame = renderer.renderFrame();
    partial += renderer.lastRowsDrawn() > 0;
    ASSERT_TRUE(sameBytes(frame, drawnNow(scene)));
  }
  EXPECT_EQ(partial, 12);
}

}  // namespace
