/*
 * Builds small physics scenes, steps their world at 60 steps a second and checks where the nodes
 * end up. The fixture makes a scene with gravity of 250 units per second squared; helpers hang
 * bodies on nodes, and run() carries the simulation forward before positions, velocities or the
 * body count are read. Nodes and bodies drive each other: a falling body moves its node, while
 * moving a node or its parent moves the body. Tests that compare several setups call SetUp() again
 * for a fresh scene, so pointers from the previous round must not be used after it.
 */
#include "physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/node.h"
#include "core/scene.h"
#include "engine_world.h"
#include "physics/physics_body.h"

using eng::Node;
using eng::PhysicsBody;
using eng::PhysicsWorld;
using eng::Ptr;
using eng::Scene;
using eng::Size;
using eng::Vec2;

namespace {

// The salad bowl's wall: an open curve, lowest around y = -163.
const std::vector<Vec2> kBowl = {{-256.9f, 124.7f}, {-230.4f, -12.9f}, {-166.9f, -109.7f},
                                 {-91.7f, -149.8f}, {23.2f, -163.4f},  {123.6f, -136.2f},
                                 {205.4f, -59.8f},  {244.4f, 22.4f},   {256.8f, 122.0f}};

class PhysicsTest : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    scene = Scene::createWithPhysics();
    ASSERT_NE(scene->getPhysicsWorld(), nullptr);
    // The distances and run times in the tests rest on this value. A ball dropped from y 300 onto
    // a floor at 100 falls 175 units before its edge touches, which takes about 1.2 seconds, so
    // run(3) leaves time to settle.
    world()->setGravity({0, -250});
  }
  // Looked up through the scene on each call, so it follows the scene when SetUp() replaces it
  // halfway through a test.
  PhysicsWorld* world() { return scene->getPhysicsWorld(); }
  void run(float seconds) {
    // The half rounds to the nearest whole number of steps, so a product that lands just under an
    // integer does not lose one: 0.5 seconds gives int(30.5), 30 steps.
    for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) world()->step(1.f / 60);
  }
  // A node holding a body, added to `parent` at `pos`.
  Node* withBody(Node* parent, PhysicsBody* body, Vec2 pos) {
    Node* n = Node::create();
    n->setPosition(pos);
    n->setPhysicsBody(body);
    parent->addChild(n);
    return n;
  }
  // The node sits at x 320 and the line reaches 400 to each side, so the floor spans x -80 to 720
  // and a ball dropped outside that range would miss it.
  Node* floorAt(float y, uint32_t category = PhysicsBody::kAllBits,
                uint32_t collision = PhysicsBody::kAllBits, int group = 0) {
    auto* body = PhysicsBody::createEdgeChain(std::vector<Vec2>{{-400, 0}, {400, 0}});
    body->setCategoryBitmask(category);
    body->setCollisionBitmask(collision);
    body->setGroup(group);
    return withBody(scene.get(), body, {320, y});
  }
  Node* ball(Vec2 pos, float radius = 25) {
    return withBody(scene.get(), PhysicsBody::createCircle(radius), pos);
  }

  Ptr<Scene> scene;
};

TEST_F(PhysicsTest, CircleDroppedIntoAnEdgeChainBowlComesToRestInside) {
  Node* bowl = Node::create();
  bowl->setContentSize(Size(520, 340));
  bowl->setAnchorPoint({0.5f, 0.5f});
  bowl->setPosition({320, 300});
  scene->addChild(bowl);
  // Category 56 is the bits 8, 16 and 32. The ball below has category 2 and collides with 56, so
  // it is the masks that let them meet; the wall's group of -1 does not prevent it, as the ball is
  // given no group.
  auto* wall = PhysicsBody::createEdgeChain(kBowl, {0.1f, 0.5f, 0.5f}, 1);
  wall->setCategoryBitmask(56);
  wall->setGroup(-1);
  // The bowl is 520 by 340 and anchored at its middle, so (260, 170) inside it is (320, 300) in
  // the scene. The wall's lowest point, -163.4, therefore lies at about y 137.
  withBody(bowl, wall, {260, 170});  // the centre of the bowl

  auto* body = PhysicsBody::createCircle(30);
  body->setCategoryBitmask(2);
  body->setCollisionBitmask(56);
  body->setMass(1);
  Node* piece = withBody(scene.get(), body, {460, 700});  // off centre: it hits the slope and rolls
  run(15);

  Vec2 p = piece->getPosition();
  EXPECT_GT(p.x, 320 - 230);
  EXPECT_LT(p.x, 320 + 230);
  EXPECT_GT(p.y, 300 - 163);       // above the bottom of the wall
  // The ball's radius is 30, so its centre rests near 137 + 30 = 167. The limit of 182 leaves room
  // for the curve but not for a ball still high on a slope.
  EXPECT_LT(p.y, 300 - 163 + 45);  // and settled at the bottom, not rocking up the sides
  EXPECT_LT(body->getVelocity().length(), 2.f);
  EXPECT_EQ(body->getNode(), piece);
}

TEST_F(PhysicsTest, BitmasksAndGroupsDecideWhoCollides) {
  // Sharing a negative group rules a collision out whatever the masks say. In the rows without a
  // shared group, each side's category must overlap the other's collision mask: 8 & 56 is 8 both
  // ways and collides, 1 & 56 is 0 and does not. In the last row the ball accepts the floor, but
  // the floor's empty mask accepts nothing, so the ball falls through.
  struct Case {
    const char* what;
    uint32_t floorCat, floorCol;
    int floorGroup;
    uint32_t ballCat, ballCol;
    int ballGroup;
    bool collide;
  } cases[] = {
      {"defaults", PhysicsBody::kAllBits, PhysicsBody::kAllBits, 0, PhysicsBody::kAllBits,
       PhysicsBody::kAllBits, 0, true},
      {"same negative group", PhysicsBody::kAllBits, PhysicsBody::kAllBits, -1, PhysicsBody::kAllBits,
       PhysicsBody::kAllBits, -1, false},
      {"different negative groups", PhysicsBody::kAllBits, PhysicsBody::kAllBits, -1, PhysicsBody::kAllBits,
       PhysicsBody::kAllBits, -2, true},
      {"same positive group", PhysicsBody::kAllBits, PhysicsBody::kAllBits, 3, PhysicsBody::kAllBits,
       PhysicsBody::kAllBits, 3, true},
      {"fruit piece over the jug", 56, 56, -1, 1, 1, 0, false},
      {"shifted piece over the jug", 56, 56, -1, 8, 8, 0, true},
      {"salad piece over the bowl", 56, PhysicsBody::kAllBits, -1, 2, 56, 0, true},
      {"one way only", 1, 0, 0, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each row, so no contact or body of the previous row can influence this
    // one.
    SetUp();
    Node* floor = floorAt(100, c.floorCat, c.floorCol, c.floorGroup);
    Node* b = ball({320, 300});
    b->getPhysicsBody()->setCategoryBitmask(c.ballCat);
    b->getPhysicsBody()->setCollisionBitmask(c.ballCol);
    b->getPhysicsBody()->setGroup(c.ballGroup);
    run(3);
    if (c.collide) {
      // Resting height is the floor at 100 plus the radius of 25. A ball that passes through has
      // fallen far below zero after 3 seconds, so the two outcomes cannot be confused.
      EXPECT_NEAR(b->getPositionY(), 125, 3);
    } else {
      EXPECT_LT(b->getPositionY(), 0);
    }
    floor->removeFromParent();
    b->removeFromParent();
  }
}

TEST_F(PhysicsTest, DisabledBodyStopsAndResumesWithItsVelocity) {
  Node* b = ball({320, 900});
  run(0.5f);
  float y = b->getPositionY();
  EXPECT_LT(y, 900);
  Vec2 v = b->getPhysicsBody()->getVelocity();
  // After half a second the ball falls at about 125 units a second. Another second of simulation
  // would take it some 250 units lower, so an unchanged y shows that the disabled body was left
  // out entirely.
  b->getPhysicsBody()->setEnabled(false);
  run(1);
  EXPECT_FLOAT_EQ(b->getPositionY(), y);
  b->getPhysicsBody()->setEnabled(true);
  world()->step(1.f / 60);
  EXPECT_LT(b->getPhysicsBody()->getVelocity().y, v.y);  // still falling, a little faster
  // The step must cover at least the distance given by the old speed, about 2 units. A body that
  // restarted from rest would move less than a tenth of a unit and fail here.
  EXPECT_LT(b->getPositionY(), y + v.y / 60 + 0.01f);
}

TEST_F(PhysicsTest, NodeFollowsBodyInsideMovedAndTurnedParents) {
  Node* holder = Node::create();
  holder->setPosition({200, 400});
  holder->setRotation(90);  // clockwise: the holder's +x points down the screen
  scene->addChild(holder);
  floorAt(100);
  Node* b = withBody(holder, PhysicsBody::createCircle(25), {50, 0});
  world()->step(1.f / 60);
  // With the holder turned a quarter clockwise, (50, 0) inside it lies 50 below (200, 400). The
  // tolerance covers the small fall during the single step.
  EXPECT_TRUE(b->getPhysicsBody()->getPosition().fuzzyEquals({200, 350}, 0.5f));
  run(4);
  // Resting on the floor, in world space; the node's own position is in the holder's space.
  Vec2 w = b->convertToWorldSpaceAR({0, 0});
  EXPECT_NEAR(w.x, 200, 1);
  EXPECT_NEAR(w.y, 125, 3);
  // The holder's x axis points down from y 400, so a ball resting at world y 125 has a local x of
  // 400 - 125 = 275.
  EXPECT_NEAR(b->getPositionX(), 400 - 125, 3);

  // Moving the parent carries the body along (a bowl flying in with its contents).
  holder->setPosition({300, 400});
  world()->step(1.f / 60);
  EXPECT_NEAR(b->getPhysicsBody()->getPosition().x, 300, 1);
}

TEST_F(PhysicsTest, StaticBodyFollowsItsNodeAndRotationOffsetKeepsTheNodeTurned) {
  Node* floor = floorAt(100);
  auto* boxBody = PhysicsBody::createBox(Size(40, 40));
  // The offset is taken off the node's rotation to get the body's: 30 - 30 leaves the body level
  // while the node is shown turned.
  boxBody->setRotationOffset(30);
  Node* box = Node::create();
  box->setRotation(30);
  box->setPosition({320, 300});
  box->setPhysicsBody(boxBody);
  scene->addChild(box);
  run(3);
  EXPECT_NEAR(box->getPositionY(), 120, 2);  // the unrotated box rests flat
  EXPECT_NEAR(box->getRotation(), 30, 0.5f);
  EXPECT_NEAR(boxBody->getRotation(), 0, 0.5f);

  // The box has been at rest for a while by now, so lowering the floor must also set it moving
  // again; it ends at 0 + 20, half its height above the new line.
  floor->setPositionY(0);
  run(3);
  EXPECT_NEAR(box->getPositionY(), 20, 2);
}

TEST_F(PhysicsTest, RemovingTheNodeRemovesItsBody) {
  floorAt(100);
  Node* b = ball({320, 600});
  // These references keep the body, and below the node, alive while they are out of the scene, so
  // they can be inspected and added again.
  Ptr<PhysicsBody> body = b->getPhysicsBody();
  world()->step(1.f / 60);
  EXPECT_EQ(world()->getBodies().size(), 2u);
  Ptr<Node> keep = b;
  b->removeFromParent();
  world()->step(1.f / 60);
  EXPECT_EQ(world()->getBodies().size(), 1u);
  EXPECT_EQ(body->getWorld(), nullptr);
  // Put back (a reparenting): simulated again from where the node is.
  keep->setPosition({100, 500});
  scene->addChild(keep.get());
  world()->step(1.f / 60);
  EXPECT_EQ(world()->getBodies().size(), 2u);
  EXPECT_NEAR(body->getPosition().x, 100, 0.01f);
  // A node destroyed outright takes its body with it; the world goes on.
  keep->removeFromParent();
  keep = nullptr;
  body = nullptr;
  // Newly created objects may still be held by the pool. Draining it after both references are
  // dropped lets the node go before the world steps again.
  eng::AutoreleasePool::current().drain();
  run(0.5f);
  EXPECT_EQ(world()->getBodies().size(), 1u);
}

TEST_F(PhysicsTest, ContactBeginIsReportedAfterTheStepAndMayRemoveNodes) {
  Node* floor = floorAt(100);
  floor->getPhysicsBody()->setContactTestBitmask(1);
  floor->getPhysicsBody()->setCategoryBitmask(1);
  Node* b = ball({320, 200});
  b->getPhysicsBody()->setCategoryBitmask(1);
  b->getPhysicsBody()->setContactTestBitmask(1);
  Node* quiet = ball({500, 200});  // no contact-test bits: collides, but unreported
  int calls = 0;
  // The order of the two bodies is not part of the contract, so both are accepted. Removing the
  // ball from inside the callback checks that the world can lose a body while it reports contacts.
  world()->setContactBeginCallback([&](PhysicsBody* x, PhysicsBody* y) {
    ++calls;
    EXPECT_TRUE((x == b->getPhysicsBody() && y == floor->getPhysicsBody()) ||
                (y == b->getPhysicsBody() && x == floor->getPhysicsBody()));
    b->removeFromParent();
  });
  run(2);
  // The ball drops 75 units in under 0.8 seconds, so contact comes well within the run, and once
  // removed it cannot report another.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(b->getParent(), nullptr);
  EXPECT_NEAR(quiet->getPositionY(), 125, 3);
}

TEST_F(PhysicsTest, EngineStepsTheRunningScenesWorldEachFrame) {
  Node* b = ball({320, 900});
  eng::Engine& engine = eng::Engine::get();
  engine.runWithScene(scene.get());
  // No direct call to step() here: the fall must come from the engine's own frame loop. Half a
  // second of gravity gives about 31 units, so 20 allows for a little lost time.
  for (int i = 0; i < 30; ++i) engine.frame(1.f / 60);
  EXPECT_LT(b->getPositionY(), 900 - 20);
}

TEST_F(PhysicsTest, MassComesFromDensityUnlessSet) {
  auto* c = PhysicsBody::createCircle(10, {2, 0.5f, 0.5f});
  // Mass is density times area: 2 * pi * 10 * 10 is about 628. The box below names no material and
  // gets 0.1 * 10 * 20 = 20.
  EXPECT_NEAR(c->getMass(), 2 * eng::kPi * 100, 0.5f);
  c->setMass(1);
  EXPECT_FLOAT_EQ(c->getMass(), 1);
  auto* box = PhysicsBody::createBox(Size(10, 20));
  EXPECT_NEAR(box->getMass(), 0.1f * 200, 1e-3f);
  EXPECT_FALSE(PhysicsBody::createEdgeChain(kBowl)->isDynamic());
  EXPECT_TRUE(box->isDynamic());
}

TEST_F(PhysicsTest, RestitutionDecidesHowHighABallBouncesBack) {
  // Dropped from 200 above a floor of the same material; the highest point after the first bounce.
  auto peakAfterBounce = [&](float restitution) {
    SetUp();
    auto* floorBody =
        PhysicsBody::createEdgeChain(std::vector<Vec2>{{-400, 0}, {400, 0}}, {0.1f, restitution, 0.5f});
    withBody(scene.get(), floorBody, {320, 100});
    // The ball touches the floor with its centre at 125, so starting at 325 makes the drop exactly
    // 200.
    Node* b = withBody(scene.get(), PhysicsBody::createCircle(25, {0.1f, restitution, 0.5f}), {320, 325});
    bool bounced = false;
    float peak = 0;
    for (int i = 0; i < 240; ++i) {
      world()->step(1.f / 60);
      float vy = b->getPhysicsBody()->getVelocity().y;
      // Heights count only once the ball has moved upwards; otherwise the starting height of 200
      // would be taken as the peak. The threshold of 1 ignores tiny upward speeds at rest.
      if (vy > 1) bounced = true;
      if (bounced) peak = std::max(peak, b->getPositionY() - 125);
    }
    return peak;
  };
  float dead = peakAfterBounce(0), half = peakAfterBounce(0.5f), lively = peakAfterBounce(0.9f);
  // Bounciness multiplies between the two shapes: 0.5 each gives a quarter of the speed back.
  EXPECT_LT(dead, 2) << dead;
  // Height goes with the square of the speed: a quarter of the speed gives 200 / 16, about 12. For
  // 0.9 the speed factor is 0.81 and the peak about 131, well over four times as high.
  EXPECT_GT(half, 5) << half;
  EXPECT_GT(lively, half * 4) << lively;
  EXPECT_LT(lively, 200);  // never higher than it fell from
}

TEST_F(PhysicsTest, FrictionHoldsABoxOnASlopeThatASlipperyOneSlidesDown) {
  auto slid = [&](float friction) {
    SetUp();
    // A 20 degree slope through the origin of its node.
    auto* slope =
        PhysicsBody::createEdgeChain(std::vector<Vec2>{{-300, -109.2f}, {300, 109.2f}}, {0.1f, 0, friction});
    withBody(scene.get(), slope, {320, 400});
    auto* box = PhysicsBody::createBox(Size(40, 40), {0.1f, 0, friction});
    Node* n = Node::create();
    n->setRotation(-20);  // lying flat on the slope
    n->setPosition({320, 400 + 21.3f});
    n->setPhysicsBody(box);
    box->setRotationOffset(-20);
    scene->addChild(n);
    run(0.5f);  // lands and settles
    // Measured only after the landing, so the shift during settling does not count as sliding.
    float x0 = n->getPositionX();
    run(2);
    return std::fabs(n->getPositionX() - x0);
  };
  float held = slid(1.0f), slipped = slid(0.0f);
  EXPECT_LT(held, 0.5f) << held;
  // Without friction the pull along a 20 degree slope is 250 * sin 20, about 85 units per second
  // squared, which carries the box far beyond 100 in this time. The slope rises to the right, so
  // it slides left and the absolute distance is compared.
  EXPECT_GT(slipped, 100) << slipped;
}

TEST_F(PhysicsTest, EdgeChainBorderWidthThickensTheWall) {
  for (float width : {1.f, 20.f}) {
    SetUp();
    withBody(scene.get(),
             PhysicsBody::createEdgeChain(std::vector<Vec2>{{-400, 0}, {400, 0}}, {0.1f, 0, 0.5f}, width),
             {320, 100});
    Node* b = withBody(scene.get(), PhysicsBody::createCircle(25, {0.1f, 0, 0.5f}), {320, 300});
    run(3);
    // Half the width lies on each side of the line: a width of 20 puts the ball at 100 + 10 + 25 =
    // 135, a width of 1 at 125.5. The tolerance is small enough to tell them apart.
    EXPECT_NEAR(b->getPositionY(), 100 + width / 2 + 25, 1.5f) << width;
  }
}

#ifdef ZORVIK_TEST_DEBUG_DRAW
TEST_F(PhysicsTest, DebugDrawingAddsAndRemovesTheOutlineLayer) {
  ball({320, 600});
  size_t before = scene->getChildrenCount();
  world()->setDebugDrawEnabled(true);
  EXPECT_TRUE(world()->isDebugDrawEnabled());
  world()->step(1.f / 60);
  // Switching the drawing on or off shows in the scene after the next step. This is an assertion
  // because the last child is the outline layer only if one was really added.
  ASSERT_EQ(scene->getChildrenCount(), before + 1);
  Node* outlines = scene->getChildren().back();  // drawn over everything else
  EXPECT_EQ(outlines->getName(), "physicsDebug");
  world()->setDebugDrawEnabled(false);
  world()->step(1.f / 60);
  EXPECT_EQ(scene->getChildrenCount(), before);
}
#endif

}  // namespace
