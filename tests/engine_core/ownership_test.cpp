// Making and holding objects: createAutoreleased initialises each way, the pool owns what it made
// until a Ptr takes it, a failed init leaves nothing behind, and a Ptr never turns raw unasked.
#include <functional>
#include <string>
#include <type_traits>

#include "base/ptr.h"
#include "fixture.h"

namespace eng::testing {
namespace {

// Records how it was initialised; init and initNamed fail when asked to.
class Probe : public Ref {
 public:
  bool init() { return init("init()", true); }
  bool init(std::string how, bool ok) {
    how_ = std::move(how);
    return ok;
  }
  bool initNamed(const std::string& how, bool ok) { return init("initNamed " + how, ok); }
  void initQuietly(const std::string& how) { how_ = "initQuietly " + how; }  // cannot fail
  const std::string& how() const { return how_; }

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  Probe() = default;

 private:
  std::string how_;
};

// No init at all: built whole by its constructor.
class Built : public Ref {
 public:
  explicit Built(std::string how) : how(std::move(how)) {}
  std::string how;
};

class OwnershipTest : public EngineTest {};

TEST_F(OwnershipTest, EachWayOfInitialisingRunsTheRightCodeAndAFailureLeavesNothing) {
  struct Case {
    const char* name;
    std::function<Probe*()> make;
    const char* how;  // null: the init fails and nothing is made
  };
  const Case cases[] = {
      {"no arguments: init()", [] { return createAutoreleased<Probe>(); }, "init()"},
      {"arguments go to init", [] { return createAutoreleased<Probe>("forwarded", true); }, "forwarded"},
      {"init refuses", [] { return createAutoreleased<Probe>("forwarded", false); }, nullptr},
      {"an init member", [] { return createAutoreleased<Probe>(&Probe::initNamed, "file", true); },
       "initNamed file"},
      {"an init member refuses", [] { return createAutoreleased<Probe>(&Probe::initNamed, "file", false); },
       nullptr},
      {"an init member returning nothing", [] { return createAutoreleased<Probe>(&Probe::initQuietly, "x"); },
       "initQuietly x"},
      {"a function of the object",
       [] { return createAutoreleased<Probe>([](Probe* p) { return p->init("set up first", true); }); },
       "set up first"},
      {"a function of the object refuses",
       [] { return createAutoreleased<Probe>([](Probe* p) { return p->init("set up first", false); }); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t live = Ref::liveObjects();
    const size_t pooled = AutoreleasePool::current().size();
    Probe* p = c.make();
    if (!c.how) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(Ref::liveObjects(), live) << "a refused object is destroyed";
      EXPECT_EQ(AutoreleasePool::current().size(), pooled) << "and never reaches the pool";
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->how(), c.how);
    EXPECT_EQ(p->referenceCount(), 1u) << "the pool's reference only";
    EXPECT_TRUE(AutoreleasePool::current().contains(p));
  }
  Built* b = createAutoreleased<Built>("by its constructor");
  EXPECT_EQ(b->how, "by its constructor");
  EXPECT_TRUE(AutoreleasePool::current().contains(b));
}

TEST_F(OwnershipTest, ThePoolOwnsANewObjectUntilAPtrTakesIt) {
  const int64_t live = Ref::liveObjects();
  Ptr<Probe> held(createAutoreleased<Probe>());
  Probe* dropped = createAutoreleased<Probe>();
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(held->referenceCount(), 2u);
  EXPECT_EQ(Ref::liveObjects(), live + 2);
  frames(1);  // the drain lets go of both; the Ptr keeps its own
  EXPECT_EQ(Ref::liveObjects(), live + 1);
  EXPECT_EQ(held->referenceCount(), 1u);
  held.reset();
  EXPECT_EQ(Ref::liveObjects(), live);
}

// A Ptr lends its raw pointer only through get(); comparing still works both ways.
static_assert(!std::is_convertible_v<Ptr<Node>, Node*>);
static_assert(!std::is_convertible_v<Ptr<Node>, Ref*>);
static_assert(std::is_convertible_v<Node*, Ptr<Node>>);
static_assert(std::is_convertible_v<Ptr<Scene>, Ptr<Node>>);

TEST_F(OwnershipTest, PtrComparesWithRawPointersNullAndOtherPtrs) {
  Scene* scene = Scene::create();
  Node* other = Node::create();
  Ptr<Scene> a(scene);
  Ptr<Node> b(scene);
  Ptr<Node> empty;
  EXPECT_TRUE(a == scene);
  EXPECT_TRUE(scene == a);
  EXPECT_TRUE(a != other);
  EXPECT_TRUE(other != b);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == a);
  EXPECT_FALSE(b != a);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_TRUE(nullptr == empty);
  EXPECT_TRUE(a != nullptr);
  EXPECT_TRUE(empty != b);
  EXPECT_EQ(a.get(), scene);
}

}  // namespace
}  // namespace eng::testing
