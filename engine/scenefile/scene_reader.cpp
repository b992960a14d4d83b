/*
 * Builds a tree of nodes, and a timeline bound to them, from a scene document in JSON text or
 * CBOR. load() reads the bytes, loadFromBytes() picks the decoder, and both formats meet in
 * fromDocument(), which validates before it builds. The builders rely on that order, since many of
 * them index arrays and convert values without testing them again. buildNode() recurses through
 * the children and notes named nodes in an index that buildTimeline() reads, so the tree has to be
 * complete first. A failed load is logged and comes back as a SceneFile with its error set.
 */
#include "scenefile/scene_reader.h"

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "particles/particle_system.h"
#include "platform/file_utils.h"
#include "render/progress_bar.h"
#include "render/sprite.h"
#include "render/texture_cache.h"
#include "scenefile/audio_component.h"
#include "scenefile/cbor_guard.h"
#include "scenefile/scene_layout.h"
#include "scenefile/scene_schema.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/image_widget.h"
#include "ui/list_panel.h"
#include "ui/loading_bar.h"
#include "ui/nine_slice.h"
#include "ui/page_panel.h"
#include "ui/scroll_panel.h"
#include "ui/text_widget.h"

namespace eng {

using nlohmann::json;

namespace {

// Anything but a two-element array gives def. applyCommon() uses this for a missing anchor, which
// arrives here as a JSON null.
Vec2 vec2(const json& v, Vec2 def = {}) {
  if (!v.is_array() || v.size() != 2) return def;
  return {v[0].get<float>(), v[1].get<float>()};
}

// Reads three elements without looking at the array's length, so the document must have been
// validated before this runs.
Color3B color3(const json& v) { return {v[0].get<uint8_t>(), v[1].get<uint8_t>(), v[2].get<uint8_t>()}; }

Rect rect4(const json& v) {
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// The contains() test is needed because operator[] on a const json must not be given a missing
// key. An absent key and an empty string look the same to the caller.
std::string str(const json& n, const char* key) { return n.contains(key) ? n[key].get<std::string>() : ""; }

// Panels and the views built on them share their background keys.
void applyPanelKeys(Panel* p, const json& n) {
  if (n.contains("backgroundColor")) p->setBackgroundColor(color3(n["backgroundColor"]));
  if (n.contains("backgroundOpacity")) p->setBackgroundOpacity(n["backgroundOpacity"].get<uint8_t>());
  if (n.contains("background")) p->setBackgroundPicture(n["background"].get<std::string>());
  if (n.value("scale9", false))
    p->setBackgroundSliced(true, n.contains("capInsets") ? rect4(n["capInsets"]) : Rect());
  if (n.contains("clip")) p->setClipping(n["clip"].get<bool>());
}

// Vertical is the fallback for a word that matches none of the three above it.
ScrollDirection scrollDirection(const std::string& s) {
  if (s == "horizontal") return ScrollDirection::Horizontal;
  if (s == "both") return ScrollDirection::Both;
  if (s == "none") return ScrollDirection::None;
  return ScrollDirection::Vertical;
}

Node* makeSprite(const json& n) {
  Sprite* s = Sprite::create();
  if (n.contains("picture")) {
    if (SpriteFrame* f = findPicture(n["picture"].get<std::string>())) {
      s->setSpriteFrame(f);
    } else {
      // The sprite is still returned without a frame, so its name, place and children survive a
      // missing picture.
      ENG_LOGW("scene: sprite \"%s\": no picture \"%s\"", str(n, "name").c_str(), str(n, "picture").c_str());
    }
  }
  return s;
}

Node* makeButton(const json& n) {
  Button* b = Button::create();
  if (n.value("scale9", false)) {
    b->setSliced(true);
    if (n.contains("capInsets")) b->setCapInsets(rect4(n["capInsets"]));
  }
  b->setPictures(str(n, "normal"), str(n, "pressed"), str(n, "disabled"));
  if (n.contains("font")) b->setTitleFont(n["font"].get<std::string>());
  if (n.contains("fontSize")) b->setTitleFontSize(n["fontSize"].get<float>());
  if (n.contains("titleColor")) b->setTitleColor(color3(n["titleColor"]));
  if (n.contains("title")) b->setTitleText(n["title"].get<std::string>());
  if (n.contains("zoomOnPress")) b->setZoomOnPress(n["zoomOnPress"].get<bool>());
  if (n.contains("enabled")) b->setEnabled(n["enabled"].get<bool>());
  return b;
}

Node* makeCheckBox(const json& n) {
  CheckBox* c = CheckBox::create();
  c->setPictures(str(n, "background"), str(n, "backgroundSelected"), str(n, "cross"),
                 str(n, "backgroundDisabled"), str(n, "crossDisabled"));
  if (n.contains("selected")) c->setSelected(n["selected"].get<bool>());
  if (n.contains("enabled")) c->setEnabled(n["enabled"].get<bool>());
  return c;
}

Node* makeImage(const json& n) {
  ImageWidget* w = ImageWidget::create();
  if (n.value("scale9", false)) {
    w->setSliced(true);
    if (n.contains("capInsets")) w->setCapInsets(rect4(n["capInsets"]));
  }
  if (n.contains("picture")) w->setPicture(n["picture"].get<std::string>());
  // Touch is off unless the document asks for it. applyCommon() changes the flag only when the key
  // is present, so the default has to be settled here.
  w->setTouchEnabled(n.value("touchEnabled", false));
  return w;
}

TextAlign textAlign(const std::string& s) {
  return s == "left" ? TextAlign::Left : s == "right" ? TextAlign::Right : TextAlign::Center;
}

TextVAlign textVAlign(const std::string& s) {
  return s == "top" ? TextVAlign::Top : s == "bottom" ? TextVAlign::Bottom : TextVAlign::Center;
}

Node* makeText(const json& n) {
  TextWidget* t = TextWidget::create(str(n, "text"), str(n, "font"), n.value("fontSize", 24.f));
  if (n.contains("textColor")) t->setTextColor(color3(n["textColor"]));
  t->setAlignment(textAlign(n.value("align", "center")), textVAlign(n.value("valign", "center")));
  // The size matters to the maker only for wrapped text; applyCommon() later sets it for wrapped
  // and unwrapped text alike.
  if (n.value("wrap", false)) {
    t->setWrapping(true);
    if (n.contains("size")) t->setContentSize(Size(vec2(n["size"])));
  }
  t->setTouchEnabled(n.value("touchEnabled", false));
  return t;
}

Node* makeBitmapText(const json& n) {
  BitmapText* t = BitmapText::create(str(n, "text"), str(n, "font"), n.value("fontSize", 24.f));
  if (n.contains("textColor")) t->setTextColor(color3(n["textColor"]));
  t->setTouchEnabled(n.value("touchEnabled", false));
  return t;
}

Node* makeScrollView(const json& n) {
  ScrollPanel* s = ScrollPanel::create();
  applyPanelKeys(s, n);
  s->setDirection(scrollDirection(n.value("direction", "vertical")));
  if (n.contains("size")) s->setContentSize(Size(vec2(n["size"])));
  if (n.contains("innerSize")) s->setInnerSize(Size(vec2(n["innerSize"])));
  if (n.contains("bounce")) s->setBounce(n["bounce"].get<bool>());
  if (n.contains("scrollBar")) s->setScrollBarShown(n["scrollBar"].get<bool>());
  return s;
}

Node* makePageView(const json& n) {
  PagePanel* p = PagePanel::create();
  applyPanelKeys(p, n);
  if (n.contains("threshold")) p->setCustomScrollThreshold(n["threshold"].get<float>());
  return p;
}

Node* makeListView(const json& n) {
  ListPanel* l = ListPanel::create();
  applyPanelKeys(l, n);
  // A list runs one way only, so scrollDirection() is not used here: "both" and "none" end up
  // vertical.
  l->setDirection(n.value("direction", "vertical") == "horizontal" ? ScrollDirection::Horizontal
                                                                   : ScrollDirection::Vertical);
  if (n.contains("itemMargin")) l->setItemsMargin(n["itemMargin"].get<float>());
  std::string g = n.value("gravity", "center");
  l->setGravity(g == "start" ? ListPanel::Gravity::Start
                : g == "end" ? ListPanel::Gravity::End
                             : ListPanel::Gravity::Center);
  return l;
}

Node* makeLoadingBar(const json& n) {
  LoadingBar* b = LoadingBar::create();
  if (n.contains("picture")) b->setPicture(n["picture"].get<std::string>());
  b->setDirection(n.value("barDirection", "left") == "right" ? LoadingBar::Direction::FromRight
                                                             : LoadingBar::Direction::FromLeft);
  // A bar without a percent starts full, at 100.
  b->setPercent(n.value("percent", 100.f));
  return b;
}

Node* makeParticles(const json& n) {
  std::string file = str(n, "file");
  // An empty name skips the load, so a missing file key and a failed load end in the same warning
  // and the same placeholder.
  ParticleSystem* p = file.empty() ? nullptr : ParticleSystem::create(file);
  if (!p) {
    ENG_LOGW("scene: particles \"%s\": cannot load \"%s\"", str(n, "name").c_str(), file.c_str());
    return Node::create();  // keeps the name and place so the screen still finds it
  }
  // A system that should wait is stopped here, before it is handed on to join the tree.
  if (!n.value("autoStart", true)) p->stop();
  return p;
}

Node* makeProgressBar(const json& n) {
  Sprite* sprite = Sprite::create();
  if (n.contains("picture")) {
    if (SpriteFrame* f = findPicture(n["picture"].get<std::string>())) sprite->setSpriteFrame(f);
  }
  ProgressBar* p = ProgressBar::create(sprite);
  p->setType(n.value("barType", "bar") == "radial" ? ProgressBar::Type::Radial : ProgressBar::Type::Bar);
  if (n.contains("midpoint")) p->setMidpoint(vec2(n["midpoint"]));
  if (n.contains("rate")) p->setBarChangeRate(vec2(n["rate"]));
  if (n.contains("reverse")) p->setReverseDirection(n["reverse"].get<bool>());
  p->setPercentage(n.value("percent", 100.f));
  return p;
}

// Makes the node and applies the keys special to its type; the shared keys follow in
// applyCommon(). A type not listed, "node" among them, becomes a plain Node, so a new type needs a
// line here and, if its anchor should default to the corner, one in anchoredAtOrigin().
Node* makeOfType(const std::string& type, const json& n) {
  if (type == "sprite") return makeSprite(n);
  if (type == "image") return makeImage(n);
  if (type == "button") return makeButton(n);
  if (type == "checkbox") return makeCheckBox(n);
  if (type == "text") return makeText(n);
  if (type == "bmfont_text") return makeBitmapText(n);
  if (type == "panel") {
    Panel* p = Panel::create();
    applyPanelKeys(p, n);
    return p;
  }
  if (type == "scrollview") return makeScrollView(n);
  if (type == "pageview") return makePageView(n);
  if (type == "listview") return makeListView(n);
  if (type == "loadingbar") return makeLoadingBar(n);
  if (type == "particles") return makeParticles(n);
  if (type == "progressbar") return makeProgressBar(n);
  return Node::create();
}

// Decides the default anchor only, and an anchor in the document wins over it. Without one, a
// panel gets (0, 0) and a sprite (0.5, 0.5).
bool anchoredAtOrigin(const std::string& type) {
  return type == "node" || type == "panel" || type == "scrollview" || type == "pageview" ||
         type == "listview";
}

// Runs after the type's own maker, so a key handled in both places, such as size or touchEnabled,
// gets its final value here. Apart from name and anchor, which are always set, an absent key
// leaves what the maker chose.
void applyCommon(Node* node, const std::string& type, const json& n) {
  node->setName(str(n, "name"));
  if (n.contains("tag")) node->setTag(n["tag"].get<int>());
  node->setAnchorPoint(
      vec2(n.value("anchor", json()), anchoredAtOrigin(type) ? Vec2(0, 0) : Vec2(0.5f, 0.5f)));
  if (n.contains("size")) node->setContentSize(Size(vec2(n["size"])));
  if (n.contains("position")) node->setPosition(vec2(n["position"]));
  if (n.contains("scale")) {
    const json& s = n["scale"];
    // A single number scales both axes alike; otherwise the value is read as a pair, x then y.
    if (s.is_number()) {
      node->setScale(s.get<float>());
    } else {
      node->setScale(s[0].get<float>(), s[1].get<float>());
    }
  }
  if (n.contains("rotation")) node->setRotation(n["rotation"].get<float>());
  if (n.contains("skew"))
    node->setSkewX(n["skew"][0].get<float>()), node->setSkewY(n["skew"][1].get<float>());
  if (n.contains("cascadeOpacity")) node->setCascadeOpacityEnabled(n["cascadeOpacity"].get<bool>());
  if (n.contains("cascadeColor")) node->setCascadeColorEnabled(n["cascadeColor"].get<bool>());
  if (n.contains("opacity")) node->setOpacity(n["opacity"].get<uint8_t>());
  if (n.contains("color")) node->setColor(color3(n["color"]));
  if (n.contains("visible")) node->setVisible(n["visible"].get<bool>());
  if (n.contains("z")) node->setLocalZOrder(n["z"].get<int>());
  if (n.contains("flip")) {
    bool fx = n["flip"][0].get<bool>(), fy = n["flip"][1].get<bool>();
    // Sprites and image widgets flip through different calls, hence the two casts. On another kind
    // of node the key has no effect.
    if (auto* s = dynamic_cast<Sprite*>(node)) s->setFlippedX(fx), s->setFlippedY(fy);
    if (auto* w = dynamic_cast<ImageWidget*>(node)) w->setFlipped(fx, fy);
  }
  if (n.contains("touchEnabled")) {
    // A node that is not a Widget ignores the key.
    if (auto* w = dynamic_cast<Widget*>(node)) w->setTouchEnabled(n["touchEnabled"].get<bool>());
  }
}

void addComponents(Node* node, const json& list) {
  for (const json& c : list) {
    // Entries are not told apart by kind: each one becomes an AudioComponent.
    auto* audio = AudioComponent::create(str(c, "file"), c.value("loop", false), c.value("volume", 1.f));
    // The flag is read in onEnter(), so it has to be set before the node enters a scene.
    audio->setAutoPlay(c.value("autoPlay", false));
    node->addComponent(audio);
  }
}

void addLayout(Node* node, const json& l) {
  LayoutRule* r = LayoutRule::create();
  // The -1 defaults are the rule's mark for "not used". Zero is a real value: left 0 docks the
  // node flush with the edge.
  r->percentX = l.value("percentX", -1.f), r->percentY = l.value("percentY", -1.f);
  r->percentWidth = l.value("percentWidth", -1.f), r->percentHeight = l.value("percentHeight", -1.f);
  r->left = l.value("left", -1.f), r->right = l.value("right", -1.f);
  r->bottom = l.value("bottom", -1.f), r->top = l.value("top", -1.f);
  node->addComponent(r);
}

// Nodes by name, for binding the timeline's tracks.
using NameIndex = std::multimap<std::string, Node*>;

// Builds a node and everything below it, depth first. The node's own keys are applied before its
// children are made, and the design area relies on this when it reads the node's size.
Node* buildNode(const json& n, NameIndex& names, bool designArea = false) {
  std::string type = n["type"];
  Node* node = makeOfType(type, n);
  applyCommon(node, type, n);
  if (n.contains("components")) addComponents(node, n["components"]);
  if (n.contains("layout")) addLayout(node, n["layout"]);
  // Unnamed nodes stay out of the index, so tracks cannot bind to them. Names need not be unique,
  // as the index is a multimap.
  if (!node->getName().empty()) names.emplace(node->getName(), node);
  // A design-area scene holds every child without layout rules in one node of the root's authored
  // size, kept centred by the layout pass; it takes the place of the first such child.
  Node* area = nullptr;
  if (n.contains("children")) {
    for (const json& c : n["children"]) {
      // The designArea flag is not passed down, so regrouping happens at the root only.
      Node* child = buildNode(c, names);
      // A child with layout rules stays directly under the root, to be measured against the root's
      // actual size. With children A, B (with layout) and C, the root holds the area and then B,
      // and the area holds A and C.
      if (!designArea || c.contains("layout")) {
        node->addChild(child);
        continue;
      }
      if (!area) {
        area = Node::create();
        area->setName(SceneReader::kDesignAreaName);
        area->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The area keeps this size when the root is resized later, and its rule only moves it. A
        // root authored 960 wide and then widened to 1200 puts the area's centre at x = 600,
        // leaving 120 free on either side.
        area->setContentSize(node->getContentSize());
        area->setPosition(node->getContentSize().toVec2() * 0.5f);
        LayoutRule* centred = LayoutRule::create();
        centred->percentX = 50, centred->percentY = 50;
        area->addComponent(centred);
        node->addChild(area);
      }
      area->addChild(child);
    }
  }
  return node;
}

TrackProperty trackProperty(const std::string& p) {
  static const std::map<std::string, TrackProperty> names = {
      {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
      {"rotation", TrackProperty::Rotation}, {"skew", TrackProperty::Skew},
      {"opacity", TrackProperty::Opacity},   {"visible", TrackProperty::Visible},
      {"picture", TrackProperty::Picture},   {"z", TrackProperty::Z},
      {"color", TrackProperty::Color},       {"anchor", TrackProperty::Anchor}};
  // at() throws for a name missing from the table, so a property that validation lets through must
  // have an entry above.
  return names.at(p);
}

// Fills just the one value field that belongs to the property. The case chosen also fixes which
// JSON type the value must have.
KeyFrame* buildKeyFrame(TrackProperty property, const json& f) {
  KeyFrame* k = KeyFrame::create(property, f["frame"].get<int>());
  const json& v = f["value"];
  switch (property) {
    case TrackProperty::Position:
    case TrackProperty::Scale:
    case TrackProperty::Skew:
    case TrackProperty::Anchor:
      k->vec = vec2(v);
      break;
    case TrackProperty::Rotation:
      k->number = v.get<float>();
      break;
    case TrackProperty::Opacity:
    case TrackProperty::Z:
      k->integer = v.get<int>();
      break;
    case TrackProperty::Visible:
      k->flag = v.get<bool>();
      break;
    case TrackProperty::Color:
      k->color = color3(v);
      break;
    case TrackProperty::Picture:
      k->picture = v.get<std::string>();
      break;
  }
  // A frame that names no ease stays linear.
  EaseKind ease = EaseKind::Linear;
  if (f.contains("ease")) easeKindFromName(f["ease"].get<std::string>(), ease);
  k->setEase(ease);
  return k;
}

// Binds each track to the nodes carrying its name. A name found on no node gives an empty range,
// and the track is dropped without a message.
Timeline* buildTimeline(const json& t, const NameIndex& names) {
  Timeline* timeline = Timeline::create(t.value("duration", 0), t.value("speed", 60.f));
  // value() returns a copy, which the range-for keeps alive for the whole loop. A missing list
  // becomes an empty array and the loop does nothing.
  for (const json& a : t.value("animations", json::array())) {
    timeline->addAnimation({a["name"].get<std::string>(), a["start"].get<int>(), a["end"].get<int>()});
  }
  for (const json& tr : t.value("tracks", json::array())) {
    TrackProperty property = trackProperty(tr["property"]);
    auto [first, last] = names.equal_range(tr["node"].get<std::string>());
    for (auto it = first; it != last; ++it) {  // a shared name moves every node carrying it
      TimelineTrack* track = TimelineTrack::create(it->second, property);
      // Key frames are built anew for each node, so three nodes sharing a name get three tracks
      // with separate frames.
      for (const json& f : tr["frames"]) track->addKeyFrame(buildKeyFrame(property, f));
      timeline->addTrack(track);
    }
  }
  return timeline;
}

SceneFile fail(const std::string& name, const std::string& why) {
  ENG_LOGE("scene file %s: %s", name.c_str(), why.c_str());
  SceneFile out;
  out.error = why;
  return out;
}

// Every picture file the document names (any string value ending in a picture extension).
void collectPictures(const json& v, std::vector<std::string>& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // The comparison is case-sensitive, so "a.PNG" is not collected. Names without an extension
    // are passed over as well, and repeated names are kept.
    if (s.ends_with(".png") || s.ends_with(".jpg") || s.ends_with(".jpeg")) out.push_back(s);
  } else if (v.is_structured()) {
    for (const json& child : v) collectPictures(child, out);
  }
}

SceneFile fromDocument(const json& doc, const std::string& name) {
  SchemaError e;
  // Must come before any builder, since they would throw or read missing elements on a document of
  // the wrong shape. The error reads as the place, a colon, then the reason.
  if (!validateScene(doc, e)) return fail(name, e.where + ": " + e.what);
  // Decoded on worker threads while the nodes are made, instead of one after another here.
  std::vector<std::string> pictures;
  collectPictures(doc, pictures);
  TextureCache::get().prefetch(pictures);
  SceneFile out;
  // Holds plain pointers into the tree, good only while the tree lives. buildNode() fills it,
  // buildTimeline() reads it, and it is gone on return.
  NameIndex names;
  out.root = buildNode(doc["root"], names, doc.value("designArea", false));
  if (doc.contains("timeline")) out.timeline = buildTimeline(doc["timeline"], names);
  return out;
}

}  // namespace

SceneFile SceneReader::loadFromJsonText(const std::string& text, const std::string& nameForLog) {
  // The false turns exceptions off, so bad text comes back as a discarded value to test for.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) return fail(nameForLog, "malformed JSON");
  return fromDocument(doc, nameForLog);
}

SceneFile SceneReader::loadFromBytes(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
  if (bytes.empty()) return fail(nameForLog, "empty file");
  size_t i = 0;
  // Leading blanks are skipped only to find the first telling byte; the text is then parsed from
  // its start, as JSON allows blanks there.
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\t'))
    ++i;
  // A CBOR map starts with a byte from 0xA0 to 0xBF, while '{' is 0x7B, so a document whose top
  // level is an object cannot be mistaken for the other format.
  if (i < bytes.size() && bytes[i] == '{')
    return loadFromJsonText(std::string(bytes.begin(), bytes.end()), nameForLog);
  std::string why;
  // Has to run before from_cbor(), which would otherwise meet the nesting and lengths unchecked.
  if (!checkCborShape(bytes, why)) return fail(nameForLog, why);
  // Strict mode (true) refuses bytes left over after the item, and false again swaps exceptions
  // for a discarded value.
  json doc = json::from_cbor(bytes, true, false);
  if (doc.is_discarded()) return fail(nameForLog, "truncated or malformed data");
  return fromDocument(doc, nameForLog);
}

SceneFile SceneReader::load(const std::string& path) {
  FileUtils& files = FileUtils::get();
  // Tested apart from reading, so the log tells a missing file from an unreadable one.
  if (!files.isFileExist(path)) return fail(path, "file not found");
  std::vector<uint8_t> bytes;
  if (!files.readBytes(path, bytes)) return fail(path, "cannot be read");
  return loadFromBytes(bytes, path);
}

// Gives back just the tree, or null if loading failed; a timeline in the file is let go with the
// local SceneFile. The caller does not own the result and must add it to a parent or retain it
// before the autorelease pool drains.
Node* SceneReader::createNode(const std::string& path) {
  SceneFile f = load(path);
  Node* root = f.root.get();
  if (root) {
    // The order matters: retain first, so that dropping the SceneFile's reference cannot destroy
    // the tree, then leave the extra reference to the pool.
    root->retain();
    f.root.reset();
    root->autorelease();
  }
  return root;
}

}  // namespace eng
