/*
 * Feeds scenes to SceneReader as JSON text, as CBOR bytes and as files, and checks the tree,
 * widgets, audio component and timeline that come out. One shared scene, kScene, serves as the
 * good input; the failure tests damage its bytes or edit a parsed copy of it. A file that cannot
 * be read must give an empty root and a single log line with its name, while validateScene must
 * report the exact path of the faulty key. The file-loading test changes the shared FileUtils
 * paths and puts them back at its end.
 */
#include "scenefile/scene_reader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/file_utils.h"
#include "scene_test_util.h"
#include "scenefile/audio_component.h"
#include "scenefile/scene_schema.h"
#include "temp_dir.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/page_panel.h"
#include "ui/text_widget.h"

using namespace eng;
using scenetest::find;

namespace {

// Two nodes share the name "twin" on purpose: the tags 1 and 2 tell which one a lookup found, and
// the track that names "twin" has to bind to both. The timeline is 10 frames long, which the
// schema cases below use as their limit. Child indexes matter as well, since the expected error
// paths count them from 0: children[2] is the button and children[4] the page view.
const char* kScene = R"({
  "version": 1,
  "root": { "type": "node", "name": "root", "size": [640, 960], "children": [
    { "type": "node", "name": "group", "position": [10, 20], "rotation": 30, "scale": [2, 3],
      "opacity": 128, "color": [10, 20, 30], "visible": false, "z": 4, "tag": 7, "skew": [5, 6],
      "anchor": [0.25, 0.75], "children": [ { "type": "node", "name": "twin", "tag": 1 } ] },
    { "type": "node", "name": "twin", "tag": 2, "z": 5 },
    { "type": "button", "name": "btn_play", "size": [200, 80], "title": "Play", "fontSize": 30,
      "children": [ { "type": "node", "name": "Audio",
        "components": [ { "type": "Audio", "file": "sound/play.mp3", "loop": true, "volume": 0.5 } ] } ] },
    { "type": "checkbox", "name": "music", "selected": true },
    { "type": "pageview", "name": "PageView", "size": [300, 200], "threshold": 75, "children": [
      { "type": "panel", "name": "p0" }, { "type": "panel", "name": "p1" } ] },
    { "type": "text", "name": "title", "text": "Hello", "fontSize": 20 }
  ] },
  "timeline": { "duration": 10, "animations": [ { "name": "a", "start": 0, "end": 10 } ],
    "tracks": [ { "node": "twin", "property": "rotation",
                  "frames": [ { "frame": 0, "value": 0 }, { "frame": 10, "value": 90 } ] } ] }
})";

// The values differ between x and y wherever a property has two parts, so a swapped or doubled
// component shows up. "scale" is given as a pair here, though the format also takes a single
// number.
TEST(SceneReader, BuildsTheTreeWithEveryCommonProperty) {
  SceneFile f = SceneReader::loadFromJsonText(kScene, "inline");
  ASSERT_TRUE(f.root);
  Node* g = find(f.root.get(), "group");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getPosition(), Vec2(10, 20));
  EXPECT_FLOAT_EQ(g->getRotation(), 30);
  EXPECT_FLOAT_EQ(g->getScaleX(), 2);
  EXPECT_FLOAT_EQ(g->getScaleY(), 3);
  EXPECT_EQ(g->getOpacity(), 128);
  EXPECT_EQ(g->getColor(), Color3B(10, 20, 30));
  EXPECT_FALSE(g->isVisible());
  EXPECT_EQ(g->getLocalZOrder(), 4);
  EXPECT_EQ(g->getTag(), 7);
  EXPECT_FLOAT_EQ(g->getSkewY(), 6);
  EXPECT_EQ(g->getAnchorPoint(), Vec2(0.25f, 0.75f));
  // Depth first: the twin inside "group" comes before the later sibling.
  EXPECT_EQ(find(f.root.get(), "twin")->getTag(), 1);
}

TEST(SceneReader, MakesWidgetsAndAudioComponents) {
  SceneFile f = SceneReader::loadFromJsonText(kScene, "inline");
  ASSERT_TRUE(f.root);
  // The cast gives null both for a missing node and for one built as another class, so one check
  // covers the two failures.
  auto* button = dynamic_cast<Button*>(find(f.root.get(), "btn_play"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->kind(), WidgetKind::Button);
  EXPECT_EQ(button->getTitleText(), "Play");
  EXPECT_EQ(button->getContentSize(), Size(200, 80));
  // The search starts at the button, not at the root, which also proves that the "Audio" node
  // hangs below it.
  auto* audio = dynamic_cast<AudioComponent*>(find(button, "Audio")->getComponent("Audio"));
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->getFile(), "sound/play.mp3");
  EXPECT_TRUE(audio->isLoop());
  EXPECT_FLOAT_EQ(audio->getVolume(), 0.5f);
  auto* box = dynamic_cast<CheckBox*>(find(f.root.get(), "music"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isSelected());
  auto* pages = dynamic_cast<PagePanel*>(find(f.root.get(), "PageView"));
  ASSERT_NE(pages, nullptr);
  // The two panels listed as children must become pages, not plain children beside them.
  EXPECT_EQ(pages->getPageCount(), 2u);
  EXPECT_FLOAT_EQ(pages->getCustomScrollThreshold(), 75);
  EXPECT_EQ(dynamic_cast<TextWidget*>(find(f.root.get(), "title"))->getText(), "Hello");
  ASSERT_TRUE(f.timeline);
  EXPECT_EQ(f.timeline->getTracks().size(), 2u);  // the shared name binds both twins
}

// Goes through loadFromBytes, the same entry the broken-file test uses, so packed input is known
// to load there before damaged input is expected to fail.
TEST(SceneReader, CborAndJsonGiveTheSameTree) {
  std::vector<uint8_t> cbor = nlohmann::json::to_cbor(nlohmann::json::parse(kScene));
  SceneFile f = SceneReader::loadFromBytes(cbor, "packed.csb");
  ASSERT_TRUE(f.root);
  EXPECT_EQ(find(f.root.get(), "group")->getTag(), 7);
  EXPECT_TRUE(f.timeline->hasAnimation("a"));
}

// Turns text into raw bytes for loadFromBytes. The braces pick the iterator-range constructor,
// because string iterators do not convert to uint8_t.
std::vector<uint8_t> text(const std::string& s) { return {s.begin(), s.end()}; }

// Builds well-formed JSON with known node types, so depth is the one thing wrong with it. The
// result holds depth wrappers and one leaf: nestedNodes(1) is a root with a single child, and
// nestedNodes(150) is 151 levels of nodes.
std::string nestedNodes(int depth) {
  std::string s = R"({"root": )";
  for (int i = 0; i < depth; ++i) s += R"({"type": "node", "children": [)";
  s += R"({"type": "node"})";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "}";
}

// The cases cover damage at different stages: bytes that do not decode, data that decodes but is
// no scene, input nested too deeply, and a good scene with something after it. The last kind
// matters because a parser that stops after the first value would accept it.
TEST(SceneReader, BrokenFilesGiveNoRootAndOneLogLineNamingTheFile) {
  std::vector<uint8_t> cbor = nlohmann::json::to_cbor(nlohmann::json::parse(kScene));
  std::vector<uint8_t> truncated(cbor.begin(), cbor.begin() + long(cbor.size() / 2));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"truncated", truncated},
      {"malformed JSON", std::vector<uint8_t>{'{', '"', 'r'}},
      {"not a scene", nlohmann::json::to_cbor(nlohmann::json{{"root", {{"type", "nope"}}}})},
      {"empty", {}},
      {"garbage", std::vector<uint8_t>{0xff, 0x00, 0x1c, 0x9f}},
      {"JSON nested far too deep",
       text("{\"root\": " + std::string(200000, '[') + std::string(200000, ']') + "}")},
      {"nodes nested too deep", text(nestedNodes(150))},
      {"trailing bytes",
       [&] {
         // Works on a copy, so the complete scene in front of the extra byte is exactly the one
         // that loads in the CBOR test.
         auto b = cbor;
         b.push_back(0x00);
         return b;
       }()},
      {"JSON followed by more", text(std::string(kScene) + " {}")},
      {"root of the wrong type", text(R"({"root": [1, 2]})")},
  };
  for (auto& c : cases) {
    // A new catcher for each case starts with no lines, and it has to exist before the load to see
    // the message. The size is asserted before lines[0] is read, since a silent failure would
    // leave the list empty.
    scenetest::LogCatcher log;
    SceneFile f = SceneReader::loadFromBytes(c.bytes, "ui/broken.csb");
    EXPECT_FALSE(f.root) << c.what;
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].find("ui/broken.csb"), std::string::npos) << c.what;
  }
  // The catchers of the loop are gone by now. Their destructor clears the log sink, so one that
  // outlived this line would cut this catcher off.
  scenetest::LogCatcher log;
  EXPECT_FALSE(SceneReader::load("no/such/scene.csb").root);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no/such/scene.csb"), std::string::npos);
}

// Each edit puts one fault into a fresh copy of kScene, and the reported path must lead to that
// fault. For an unknown key the path ends in the key itself; for a bad animation range it stops at
// the animation, because start and end are only wrong together.
TEST(SceneSchema, RefusesWhatTheCompilerMustRefuse) {
  auto base = [] { return nlohmann::json::parse(kScene); };
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> edit;
    const char* where;
  } cases[] = {
      {"unknown type", [](auto& d) { d["root"]["children"][0]["type"] = "buton"; }, "root.children[0].type"},
      {"unknown key", [](auto& d) { d["root"]["children"][0]["colour"] = 1; }, "root.children[0].colour"},
      {"wrong value type", [](auto& d) { d["root"]["children"][0]["position"] = "left"; },
       "root.children[0].position"},
      {"button key on a node", [](auto& d) { d["root"]["children"][0]["title"] = "x"; },
       "root.children[0].title"},
      {"duplicate animation",
       [](auto& d) {
         // The range 0 to 1 fits the timeline, so the repeated name is the only fault, and it is
         // reported on the second entry rather than the first.
         d["timeline"]["animations"].push_back({{"name", "a"}, {"start", 0}, {"end", 1}});
       },
       "timeline.animations[1].name"},
      {"key frame outside", [](auto& d) { d["timeline"]["tracks"][0]["frames"][1]["frame"] = 11; },
       "timeline.tracks[0].frames[1].frame"},
      {"unknown node in a track", [](auto& d) { d["timeline"]["tracks"][0]["node"] = "ghost"; },
       "timeline.tracks[0].node"},
      {"unknown key deep in a widget",
       [](auto& d) { d["root"]["children"][4]["children"][1]["treshold"] = 3; },
       "root.children[4].children[1].treshold"},
      {"wrong type of an own key", [](auto& d) { d["root"]["children"][2]["title"] = 5; },
       "root.children[2].title"},
      {"colour out of range",
       [](auto& d) {
         d["root"]["children"][0]["color"] = {300, 0, 0};
       },
       "root.children[0].color"},
      {"opacity not a byte", [](auto& d) { d["root"]["children"][0]["opacity"] = 0.5; },
       "root.children[0].opacity"},
      {"design area not a flag", [](auto& d) { d["designArea"] = 1; }, "designArea"},
      {"unknown enum value", [](auto& d) { d["root"]["children"][5]["align"] = "middle"; },
       "root.children[5].align"},
      {"unknown component",
       [](auto& d) {
         // The outer braces make an array and the inner ones an object, giving a list with one
         // component of an unknown type.
         d["root"]["children"][2]["components"] = {{{"type", "Sound"}}};
       },
       "root.children[2].components[0].type"},
      {"unknown layout rule",
       [](auto& d) {
         d["root"]["children"][0]["layout"] = {{"centerX", 50}};
       },
       "root.children[0].layout.centerX"},
      {"negative margin",
       [](auto& d) {
         d["root"]["children"][0]["layout"] = {{"left", -10}};
       },
       "root.children[0].layout.left"},
      {"animation past the end", [](auto& d) { d["timeline"]["animations"][0]["end"] = 11; },
       "timeline.animations[0]"},
      {"animation backwards",
       [](auto& d) {
         // Both frames lie within 0 to 10, so nothing but their order can cause the refusal.
         d["timeline"]["animations"][0]["start"] = 5, d["timeline"]["animations"][0]["end"] = 4;
       },
       "timeline.animations[0]"},
      {"key frame before the start", [](auto& d) { d["timeline"]["tracks"][0]["frames"][0]["frame"] = -1; },
       "timeline.tracks[0].frames[0].frame"},
      {"key frame value of the wrong type",
       [](auto& d) { d["timeline"]["tracks"][0]["frames"][0]["value"] = "0"; },
       "timeline.tracks[0].frames[0].value"},
      {"unknown ease", [](auto& d) { d["timeline"]["tracks"][0]["frames"][0]["ease"] = "bounce"; },
       "timeline.tracks[0].frames[0].ease"},
      {"unknown property", [](auto& d) { d["timeline"]["tracks"][0]["property"] = "alpha"; },
       "timeline.tracks[0].property"},
      {"unknown top-level key", [](auto& d) { d["timelines"] = 1; }, "timelines"},
  };
  for (auto& c : cases) {
    nlohmann::json doc = base();
    c.edit(doc);
    SchemaError e;
    EXPECT_FALSE(validateScene(doc, e)) << c.what;
    EXPECT_EQ(e.where, c.where) << c.what << ": " << e.what;
  }
  // The unedited scene must pass. Without this check a validator that refuses everything could
  // satisfy part of the cases above.
  SchemaError e;
  EXPECT_TRUE(validateScene(base(), e)) << e.where << " " << e.what;
}

TEST(SceneReader, LoadsPackedAndTextFilesByResourcePath) {
  TempDir res;
  std::vector<uint8_t> cbor = nlohmann::json::to_cbor(nlohmann::json::parse(kScene));
  res.write("studio/ui/packed.csb", std::string(cbor.begin(), cbor.end()));
  // Both files end in .csb, so the name cannot tell the formats apart and the reader has to go by
  // the content, even when the text does not begin with its opening brace.
  res.write("studio/ui/text.csb", std::string("\n  ") + kScene);  // JSON text, after white space
  FileUtils::get().setResourceRoot(res.path());
  // With this search path "ui/packed.csb" is found as studio/ui/packed.csb below the resource
  // root.
  FileUtils::get().setSearchPaths({"studio/"});
  for (const char* path : {"ui/packed.csb", "ui/text.csb"}) {
    SceneFile f = SceneReader::load(path);
    ASSERT_TRUE(f.root) << path << ": " << f.error;
    EXPECT_EQ(find(f.root.get(), "group")->getTag(), 7) << path;
    ASSERT_TRUE(f.timeline) << path;
    EXPECT_TRUE(f.timeline->hasAnimation("a")) << path;
  }
  // createNode hands out the root alone, autoreleased.
  Node* root = SceneReader::createNode("ui/packed.csb");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "root");
  EXPECT_EQ(SceneReader::createNode("ui/none.csb"), nullptr);
  // FileUtils is shared by the whole process, so later tests would otherwise go on searching the
  // temporary directory.
  FileUtils::get().setSearchPaths({});
  FileUtils::get().setResourceRoot("");
}

}  // namespace
