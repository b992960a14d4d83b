// Every node type of the scene format builds its own class with its own keys applied.
#include <gtest/gtest.h>

#include "engine_world.h"
#include "particles/particle_system.h"
#include "render/progress_bar.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "scene_test_util.h"
#include "scenefile/scene_reader.h"
#include "text/label.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/image_widget.h"
#include "ui/list_panel.h"
#include "ui/loading_bar.h"
#include "ui/nine_slice.h"
#include "ui/page_panel.h"
#include "ui/scroll_panel.h"
#include "ui/text_widget.h"

using namespace eng;
using scenetest::find;

namespace {

// Pictures come from the sprite-frame cache (no such files exist), as frames of a sheet would.
const char* kEveryType = R"({
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "sprite", "name": "spr", "picture": "t/a.png", "flip": [true, false], "cascadeOpacity": true },
    { "type": "sprite", "name": "sprMissing", "picture": "t/none.png" },
    { "type": "image", "name": "img", "picture": "t/a.png", "scale9": true, "capInsets": [2, 2, 4, 2],
      "size": [50, 30], "flip": [false, true] },
    { "type": "button", "name": "btn", "normal": "t/a.png", "pressed": "t/b.png", "disabled": "t/c.png",
      "title": "Go", "fontSize": 30, "titleColor": [1, 2, 3], "enabled": false },
    { "type": "checkbox", "name": "chk", "background": "t/a.png", "cross": "t/b.png", "selected": true,
      "enabled": false },
    { "type": "text", "name": "txt", "text": "Hi", "fontSize": 18, "textColor": [9, 8, 7] },
    { "type": "bmfont_text", "name": "bmf", "text": "12", "fontSize": 22 },
    { "type": "panel", "name": "pnl", "size": [100, 100], "backgroundColor": [10, 20, 30],
      "backgroundOpacity": 128, "clip": true },
    { "type": "panel", "name": "pnlPic", "background": "t/a.png", "touchEnabled": true },
    { "type": "scrollview", "name": "scr", "size": [200, 100], "direction": "horizontal",
      "innerSize": [600, 100], "bounce": true, "scrollBar": false,
      "children": [ { "type": "node", "name": "inScroll" } ] },
    { "type": "pageview", "name": "pgv", "size": [300, 200], "threshold": 40,
      "children": [ { "type": "panel", "name": "page0" }, { "type": "panel", "name": "page1" } ] },
    { "type": "listview", "name": "lst", "size": [200, 100], "itemMargin": 12,
      "children": [ { "type": "node", "name": "item0", "size": [50, 20] },
                    { "type": "node", "name": "item1", "size": [50, 20] } ] },
    { "type": "loadingbar", "name": "bar", "picture": "t/a.png", "percent": 40, "barDirection": "right" },
    { "type": "particles", "name": "fx", "file": "no/such.plist" },
    { "type": "progressbar", "name": "prg", "picture": "t/a.png", "barType": "radial", "percent": 30,
      "reverse": true }
  ] }
})";

// Loads one scene holding the node types under test, anew for each test, and offers typed lookup
// by name. The pictures must be in the sprite-frame cache before the load, because the scene
// refers to them by name and no such files exist. The log catcher is a member, so it is already
// listening when SetUp loads the scene, and the tests can look at the warnings afterwards.
class SceneTypes : public world::EngineWorldTest {
 protected:
  void SetUp() override {
    // The three pictures have the same size, 8x6, and a texture each. Tests that expect a size of
    // 8x6 therefore see the picture's size, while the texture pointer tells which picture was
    // used.
    for (const char* name : {"t/a.png", "t/b.png", "t/c.png"}) {
      Texture* t = Texture::createEmpty(8, 6);
      SpriteFrameCache::get().add(name, SpriteFrame::create(t, Rect(0, 0, 8, 6)));
    }
    file = SceneReader::loadFromJsonText(kEveryType, "types");
    // A fatal failure here keeps the test body from running, so the tests may use the root without
    // checking it again.
    ASSERT_TRUE(file.root) << file.error;
  }
  // Finds a node by name and casts it to T. A missing node and one of another class both give null
  // and a recorded failure. It uses EXPECT because gtest's fatal assertions cannot be used in a
  // function that returns a value, so the test goes on with the null pointer. T may be a base
  // class, as in get<Widget>.
  template <class T>
  T* get(const char* name) {
    auto* t = dynamic_cast<T*>(find(file.root.get(), name));
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  scenetest::LogCatcher log;  // the missing picture and particle file warn
  SceneFile file;
};

// Looks the nodes up through the common Widget base, so kind() has to come from the class that was
// really built. The sprite, the particle node and the progress bar are not in the table.
TEST_F(SceneTypes, WidgetsReportTheirKind) {
  struct Case {
    const char* name;
    WidgetKind kind;
  } cases[] = {{"img", WidgetKind::Image},      {"btn", WidgetKind::Button},
               {"chk", WidgetKind::CheckBox},   {"txt", WidgetKind::Text},
               {"bmf", WidgetKind::BitmapText}, {"pnl", WidgetKind::Panel},
               {"scr", WidgetKind::ScrollView}, {"pgv", WidgetKind::PageView},
               {"lst", WidgetKind::ListView},   {"bar", WidgetKind::LoadingBar}};
  for (auto& c : cases) {
    Widget* w = get<Widget>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->kind(), c.kind) << c.name;
  }
}

// No node in the scene gives an "anchor" key, so these are the defaults. The root and the
// containers are anchored at their lower left corner, the pictures, controls and texts at their
// centre.
TEST_F(SceneTypes, DefaultAnchorsDependOnTheType) {
  for (const char* name : {"root", "pnl", "scr", "pgv", "lst"})
    EXPECT_EQ(find(file.root.get(), name)->getAnchorPoint(), Vec2(0, 0)) << name;
  for (const char* name : {"spr", "img", "btn", "chk", "txt", "bmf", "bar"})
    EXPECT_EQ(find(file.root.get(), name)->getAnchorPoint(), Vec2(0.5f, 0.5f)) << name;
}

TEST_F(SceneTypes, PicturesAndFlips) {
  auto* spr = get<Sprite>("spr");
  EXPECT_TRUE(spr->isFlippedX());
  EXPECT_FALSE(spr->isFlippedY());
  EXPECT_TRUE(spr->isCascadeOpacityEnabled());
  EXPECT_EQ(spr->getContentSize(), Size(8, 6));  // the picture's size
  EXPECT_EQ(spr->getSpriteFrame()->getTexture(), SpriteFrameCache::get().find("t/a.png")->getTexture());
  // A missing picture: the sprite is still there, empty, and one warning names the picture.
  EXPECT_NE(get<Sprite>("sprMissing"), nullptr);
  // Each comparison adds 0 or 1, so this counts the log lines that mention the picture. Lines
  // about other things, such as the particle file, do not disturb the count.
  size_t warned = 0;
  for (auto& l : log.lines) warned += l.find("t/none.png") != std::string::npos;
  EXPECT_EQ(warned, 1u);

  auto* img = get<ImageWidget>("img");
  ASSERT_NE(img->getRenderer(), nullptr);  // the nine-slice renderer is reachable
  EXPECT_TRUE(img->getRenderer()->hasPicture());
  // The insets are the stretchable middle as x, y, width and height. In the 8x6 picture this
  // leaves a border of 2 on each side: 8 - 2 - 4 = 2 across and 6 - 2 - 2 = 2 up.
  EXPECT_EQ(img->getRenderer()->getCapInsets(), Rect(2, 2, 4, 2));
  EXPECT_EQ(img->getContentSize(), Size(50, 30));  // sliced: the given size, not the picture's
}

TEST_F(SceneTypes, ButtonAndCheckBoxKeys) {
  auto* btn = get<Button>("btn");
  EXPECT_FALSE(btn->isEnabled());
  EXPECT_EQ(btn->getTitleText(), "Go");
  EXPECT_FLOAT_EQ(btn->getTitleFontSize(), 30);
  EXPECT_EQ(btn->getTitleColor(), Color3B(1, 2, 3));
  ASSERT_NE(btn->getTitleLabel(), nullptr);
  // The colour is checked on the button and on its inner label, because storing it on the button
  // alone would not change what is drawn.
  EXPECT_EQ(btn->getTitleLabel()->getColor(), Color3B(1, 2, 3));
  EXPECT_TRUE(btn->getPressedRenderer()->hasPicture());
  EXPECT_TRUE(btn->getDisabledRenderer()->isVisible());  // disabled from the file: its picture shows
  EXPECT_FALSE(btn->getNormalRenderer()->isVisible());
  // The scene gives this button no size, so it takes that of its picture.
  EXPECT_EQ(btn->getContentSize(), Size(8, 6));

  // The box is both selected and disabled in the file; switching it off must not drop the
  // selection.
  auto* chk = get<CheckBox>("chk");
  EXPECT_TRUE(chk->isSelected());
  EXPECT_FALSE(chk->isEnabled());
}

TEST_F(SceneTypes, TextKeys) {
  auto* txt = get<TextWidget>("txt");
  EXPECT_EQ(txt->getText(), "Hi");
  EXPECT_FLOAT_EQ(txt->getFontSize(), 18);
  EXPECT_EQ(txt->getLabel()->getColor(), Color3B(9, 8, 7));
  EXPECT_FALSE(txt->isTouchEnabled());  // texts let fingers through unless switched on
  auto* bmf = get<BitmapText>("bmf");
  EXPECT_EQ(bmf->getText(), "12");
  ASSERT_NE(bmf->getLabel(), nullptr);  // the inner label is reachable
}

// The kind of background follows from the keys present: "backgroundColor" alone makes it solid,
// "background" makes it a picture. Touch is off for a panel unless the file switches it on, as
// "pnlPic" does.
TEST_F(SceneTypes, PanelAndViewKeys) {
  auto* pnl = get<Panel>("pnl");
  EXPECT_EQ(pnl->getBackground(), Panel::Background::Solid);
  EXPECT_EQ(pnl->getBackgroundColor(), Color3B(10, 20, 30));
  EXPECT_EQ(pnl->getBackgroundOpacity(), 128);
  EXPECT_TRUE(pnl->isClipping());
  EXPECT_FALSE(pnl->isTouchEnabled());
  auto* pic = get<Panel>("pnlPic");
  EXPECT_EQ(pic->getBackground(), Panel::Background::Picture);
  EXPECT_TRUE(pic->getBackgroundRenderer()->hasPicture());
  EXPECT_TRUE(pic->isTouchEnabled());

  auto* scr = get<ScrollPanel>("scr");
  EXPECT_EQ(scr->getDirection(), ScrollDirection::Horizontal);
  // The inner area is wider than the view, 600 against 200, and equally high, which leaves 400
  // points to scroll sideways.
  EXPECT_EQ(scr->getInnerSize(), Size(600, 100));
  EXPECT_TRUE(scr->isBounce());
  EXPECT_FALSE(scr->isScrollBarShown());
  EXPECT_EQ(find(file.root.get(), "inScroll")->getParent(), scr->getInner());  // children go inside

  auto* pgv = get<PagePanel>("pgv");
  EXPECT_EQ(pgv->getPageCount(), 2u);
  EXPECT_EQ(pgv->getPage(1)->getName(), "page1");
  // Giving "threshold" must also turn the custom threshold on, not just store the number.
  EXPECT_TRUE(pgv->isUsingCustomScrollThreshold());
  EXPECT_FLOAT_EQ(pgv->getCustomScrollThreshold(), 40);

  auto* lst = get<ListPanel>("lst");
  // The file names no direction for the list, so vertical is the default.
  EXPECT_EQ(lst->getDirection(), ScrollDirection::Vertical);
  EXPECT_FLOAT_EQ(lst->getItemsMargin(), 12);
  ASSERT_EQ(lst->getItems().size(), 2u);
  // Stacked from the top with the margin between them.
  EXPECT_FLOAT_EQ(lst->getItem(0)->getPositionY() - lst->getItem(1)->getPositionY(), 20 + 12);
}

TEST_F(SceneTypes, BarsAndParticles) {
  auto* bar = get<LoadingBar>("bar");
  EXPECT_FLOAT_EQ(bar->getPercent(), 40);
  // The key names the side the bar fills from, so "right" becomes FromRight.
  EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::FromRight);
  auto* prg = get<ProgressBar>("prg");
  EXPECT_EQ(prg->getType(), ProgressBar::Type::Radial);
  EXPECT_FLOAT_EQ(prg->getPercentage(), 30);
  EXPECT_TRUE(prg->isReverseDirection());
  // A particle file that cannot be read leaves a plain node, so the screen still finds the name.
  Node* fx = find(file.root.get(), "fx");
  // This check has to come first. A dynamic_cast of null gives null as well, so the next line
  // would also pass if the node were missing.
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(dynamic_cast<ParticleSystem*>(fx), nullptr);
}

}  // namespace
