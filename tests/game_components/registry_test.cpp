// The class registry: lookups by name, first registration wins, and the event payload value.
#include <gtest/gtest.h>

#include "common/component/DynAny.h"
#include "common/component/DynObject.h"
#include "common/component/TouchMoveComponent.h"
#include "component_fixture.h"

namespace {

int firstMade = 0, secondMade = 0;
DynObject* makeFirst() {
  ++firstMade;
  return nullptr;
}
DynObject* makeSecond() {
  ++secondMade;
  return nullptr;
}

}  // namespace

TEST(ClassRegistry, UnknownEmptyAndFactorylessNamesGiveNull) {
  EXPECT_EQ(DynObject::createDynObject(""), nullptr);
  EXPECT_EQ(DynObject::createDynObject("NoSuchClass"), nullptr);
  EXPECT_EQ(DynObject::createDynObject("touchmovecomponent"), nullptr);  // names are case-sensitive
  ASSERT_NE(DynObject::findClassInfo("DynObject"), nullptr);
  EXPECT_EQ(DynObject::createDynObject("DynObject"), nullptr);
}

TEST(ClassRegistry, FirstRegistrationWinsAndNullIsIgnored) {
  firstMade = secondMade = 0;  // the registry outlives a test; the counts are this run's
  static DynClassInfo first("RegistryTestTwice", &makeFirst);
  static DynClassInfo second("RegistryTestTwice", &makeSecond);
  Register(&first);
  Register(&second);
  Register(nullptr);
  EXPECT_EQ(DynObject::findClassInfo("RegistryTestTwice"), &first);
  DynObject::createDynObject("RegistryTestTwice");
  EXPECT_EQ(firstMade, 1);
  EXPECT_EQ(secondMade, 0);
}

class RegisteredComponents : public SceneFixture, public ::testing::WithParamInterface<const char*> {};

// Every component made by name reports its own class and is found on its node under that name.
TEST_P(RegisteredComponents, MadeByNameAndFoundOnTheNodeByName) {
  const std::string name = GetParam();
  DynObject* made = DynObject::createDynObject(name);
  ASSERT_NE(made, nullptr) << name;
  EXPECT_EQ(made->getClassInfo()->className, name);
  auto* component = dynamic_cast<VexComponent*>(made);
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->getName(), name);
  eng::Node* node = addBox({100, 100});
  ASSERT_TRUE(node->addComponent(component));
  EXPECT_EQ(node->getComponent(name), component);
}

INSTANTIATE_TEST_SUITE_P(All, RegisteredComponents,
                         ::testing::Values("VexComponent", "TouchComponent", "TouchNodeComponent",
                                           "TouchLineComonent", "TouchMoveComponent", "MoveHideShade"));

TEST(DynAnyValue, CopiesAreIndependentAndEmptyStaysEmpty) {
  auto* source = new DynAny(eng::Vec2(3, 4));
  DynAny copy(*source);
  ASSERT_NE(copy.get<eng::Vec2>(), nullptr);
  EXPECT_NE(copy.get<eng::Vec2>(), source->get<eng::Vec2>());  // its own holder
  delete source;                                               // the copy survives its source
  EXPECT_EQ(copy.value<eng::Vec2>(), eng::Vec2(3, 4));

  {
    DynAny second(copy);  // NOLINT(performance-unnecessary-copy-initialization): the copy is the test
  }                       // destroying a copy leaves the original intact
  EXPECT_EQ(copy.value<eng::Vec2>(), eng::Vec2(3, 4));

  DynAny empty;
  DynAny emptyCopy(empty);  // NOLINT(performance-unnecessary-copy-initialization): as above
  EXPECT_TRUE(emptyCopy.empty());
  EXPECT_EQ(emptyCopy.type(), typeid(void));

  DynAny number(7);
  EXPECT_EQ(number.value<int>(), 7);
  EXPECT_EQ(number.get<eng::Vec2>(), nullptr);  // read as another type: nothing
  number = empty;
  EXPECT_TRUE(number.empty());
}
