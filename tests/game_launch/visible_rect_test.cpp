// Fitting the 640 x 960 design area to device frames, and placement relative to the screen edges.
#include <gtest/gtest.h>

#include "CMVisibleRect.h"
#include "core/engine.h"
#include "core/node.h"

namespace {

// The frame size has to be set first, because the fit is worked out from it. Both calls change
// shared state that lasts beyond the test, so each test begins with its own fitTo().
void fitTo(float w, float h) {
  eng::Engine::get().setFrameSize(eng::Size(w, h));
  CMVisibleRect::setupVisibleRect(640, 960);
}

// The fit divides floats, so points are compared within a thousandth of a unit.
void expectNear(eng::Vec2 got, eng::Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

TEST(VisibleRect, FitsTheDesignAreaToTheFrame) {
  struct Case {
    float fw, fh;
    float realW, realH, offX, offY, realScale;
  };
  const Case cases[] = {
      {768, 1024, 720, 960, 40, 0, 0.9375f},   // 3:4 tablet: wider, centred horizontally
      {480, 720, 640, 960, 0, 0, 1.3333333f},  // exactly 2:3
      {640, 960, 640, 960, 0, 0, 1},           // the design size itself
      {640, 1136, 640, 1136, 0, 88, 1},        // taller than 2:3: the offset is vertical
  };
  // For 768x1024 the smaller ratio is 1024 / 960 = 1.0667. The width becomes 768 / 1.0667 = 720,
  // the offset (720 - 640) / 2 = 40 and the scale 960 / 1024 = 0.9375, that is design units per
  // frame pixel. For 640x1136 the ratio is 1, so the extra height gives (1136 - 960) / 2 = 88.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh);
    fitTo(c.fw, c.fh);
    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().width, c.realW, 1e-3f);
    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().height, c.realH, 1e-3f);
    expectNear(CMVisibleRect::getDesignOffset(), {c.offX, c.offY});
    EXPECT_NEAR(CMVisibleRect::getRealDesignScale(), c.realScale, 1e-4f);
    EXPECT_EQ(CMVisibleRect::getDesignSize(), eng::Size(640, 960));
    // Nothing cropped: the visible area is exactly the real design size.
    EXPECT_NEAR(eng::Engine::get().getVisibleSize().width, c.realW, 1e-3f);
    EXPECT_NEAR(eng::Engine::get().getVisibleSize().height, c.realH, 1e-3f);
    expectNear(CMVisibleRect::getCenterOfScene(), {c.realW / 2, c.realH / 2});
  }
}

TEST(VisibleRect, AnEmptyFrameFitsTheDesignSizeInsteadOfDividingByZero) {
  fitTo(0, 0);
  EXPECT_EQ(CMVisibleRect::getRealDesignSize(), eng::Size(640, 960));
  EXPECT_EQ(CMVisibleRect::getDesignOffset(), eng::Vec2());
  EXPECT_FLOAT_EQ(CMVisibleRect::getRealDesignScale(), 1);
  // Puts a usable frame back, since the engine is shared and would otherwise keep the empty one.
  fitTo(640, 960);
}

TEST(VisibleRect, PlacesNodesByTheirEdgesFromTheScreenEdges) {
  fitTo(768, 1024);  // visible 720 x 960, offset (40, 0)
  eng::Ptr<eng::Node> button = eng::Node::create();
  button->setContentSize(eng::Size(100, 60));
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));

  // The distance runs from the screen edge to the node's edge, so half the node's size is added: x
  // = 720 - 10 - 50 = 660, y = 960 - 10 - 30 = 920.
  CMVisibleRect::setPosition(button.get(), 10, 10, BorderType::Right, BorderType::Top);
  expectNear(button->getPosition(), {660, 920});
  CMVisibleRect::setPosition(button.get(), eng::Vec2(10, 10), BorderType::Left, BorderType::Bottom);
  expectNear(button->getPosition(), {60, 40});
  // None takes the values as design coordinates and adds only the offset: 320 + 40 = 360. The
  // node's size plays no part.
  CMVisibleRect::setPosition(button.get(), 320, 480, BorderType::None, BorderType::None);
  expectNear(button->getPosition(), {360, 480});
  // Flags are tested None, Left, Right: the first present wins; 0 leaves the value.
  CMVisibleRect::setPosition(button.get(), 10, 10, BorderType::Left | BorderType::Right, BorderType(0));
  // Left wins with 10 + 50 = 60; y has no flag and stays 10, without the half height.
  expectNear(button->getPosition(), {60, 10});

  expectNear(CMVisibleRect::getMoveRect(button.get()).origin, {50, 30});
  EXPECT_NEAR(CMVisibleRect::getMoveRect(button.get()).size.width, 670, 1e-3f);
  EXPECT_NEAR(CMVisibleRect::getMoveRect(button.get()).size.height, 930, 1e-3f);
}

TEST(VisibleRect, ConvertsPointsAndRects) {
  fitTo(768, 1024);
  expectNear(CMVisibleRect::getPosition(50, 50, BorderType::Left, BorderType::Bottom), {50, 50});
  expectNear(CMVisibleRect::getPosition(50, 50, BorderType::None, BorderType::None), {90, 50});
  // Measured back from the far corner: 720 - 50 = 670 and 960 - 50 = 910.
  expectNear(CMVisibleRect::getPosition(50, 50, BorderType::Right, BorderType::Top), {670, 910});

  expectNear(CMVisibleRect::getPositionAdapted({100, 100}, BorderType::None, BorderType::None), {140, 100});
  expectNear(CMVisibleRect::getPositionAdapted({100, 100}, BorderType::Left, BorderType::Bottom), {100, 100});
  // Unlike getPosition(), this takes a design coordinate and keeps its distance to the chosen
  // edge. 600 is 40 from the right edge of 640, so it becomes 680, 40 from 720.
  expectNear(CMVisibleRect::getPositionAdapted({600, 900}, BorderType::Right, BorderType::Top), {680, 900});

  std::vector<eng::Vec2> points = {{0, 0}, {10, 20}};
  // Changes the list in place; without flags each point moves by the offset, as with None.
  CMVisibleRect::getPositionAdapted(points);
  expectNear(points[1], {50, 20});
  std::vector<eng::Rect> rects = {{600, 0, 30, 40}};
  // Only the origin moves, by the full 80 units of extra width; the size is kept.
  CMVisibleRect::getRectAdapted(rects, BorderType::Right, BorderType::Bottom);
  expectNear(rects[0].origin, {680, 0});
  EXPECT_EQ(rects[0].size, eng::Size(30, 40));

  fitTo(640, 960);  // the identity, except measuring from the far edges
  expectNear(CMVisibleRect::getPosition(50, 50, BorderType::None, BorderType::None), {50, 50});
  expectNear(CMVisibleRect::getPosition(50, 50, BorderType::Right, BorderType::Top), {590, 910});
}

}  // namespace
