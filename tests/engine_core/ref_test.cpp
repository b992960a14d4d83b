// Reference counting and the autorelease pool: nothing leaks, nothing is freed while held.
#include "base/ptr.h"
#include "fixture.h"

namespace eng::testing {
namespace {

class RefTest : public EngineTest {};

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheFrameEnds) {
  int64_t before = Ref::liveObjects();
  Node* n = Node::create();
  EXPECT_EQ(Ref::liveObjects(), before + 1);
  EXPECT_TRUE(AutoreleasePool::current().contains(n));
  n->setName("still here");  // valid for the rest of the frame
  frames(1);
  EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(RefTest, HeldObjectsSurviveTheDrainAndGoWhenDropped) {
  int64_t before = Ref::liveObjects();
  Ptr<Node> held = Node::create();
  Node* parent = Node::create();
  parent->retain();
  parent->addChild(Node::create());
  frames(2);
  EXPECT_EQ(Ref::liveObjects(), before + 3);
  EXPECT_EQ(held->referenceCount(), 1u);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  held.reset();
  parent->release();  // takes its child with it
  EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(RefTest, PtrCopiesAndMovesKeepCountsRight) {
  Ptr<Node> a = Node::create();
  frames(1);
  {
    Ptr<Node> b = a;
    EXPECT_EQ(a->referenceCount(), 2u);
    Ptr<Node> c = std::move(b);
    EXPECT_EQ(a->referenceCount(), 2u);
    EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move): what a move leaves behind is checked
    c = c;            // self-assignment keeps the object
    EXPECT_EQ(a->referenceCount(), 2u);
  }
  EXPECT_EQ(a->referenceCount(), 1u);
}

TEST_F(RefTest, ReleasingAnObjectFromItsOwnDestructorChainIsSafe) {
  // A parent dropped by the pool frees its children, whose destructors autorelease nothing new.
  Node* root = Node::create();
  Node* cur = root;
  for (int i = 0; i < 100; ++i) {
    Node* next = Node::create();
    cur->addChild(next);
    cur = next;
  }
  int64_t before = Ref::liveObjects();
  frames(1);
  EXPECT_EQ(Ref::liveObjects(), before - 101);
}

}  // namespace
}  // namespace eng::testing
