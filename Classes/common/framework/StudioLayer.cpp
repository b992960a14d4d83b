/*
 * Loads a scene file into a root node and an optional timeline, then turns widget touches and
 * timeline ends into callbacks. Loading puts the root under the layer and runs the timeline on it,
 * paused at frame 0. Touch handlers are attached when the entry transition finishes and removed
 * when the exit transition starts, with the change flag blocking touches outside that span. A
 * release goes through clickBtn, the click sound and then btnCallback, while playAction keeps one
 * pending end callback that is used up at the last frame.
 */
#include "common/framework/StudioLayer.h"

#include <new>

#include "actions/actions.h"
#include "audio/audio_engine.h"
#include "core/engine.h"
#include "platform/file_utils.h"
#include "render/sprite.h"
#include "render/sprite_frame_cache.h"
#include "render/texture_cache.h"
#include "scenefile/audio_component.h"
#include "scenefile/scene_layout.h"
#include "scenefile/scene_reader.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/image_widget.h"
#include "ui/nine_slice.h"

DYN_IMPLEMENT_CLASS(StudioLayer)

std::string StudioLayer::generalBtnSound = "sound/general/button_general.mp3";

namespace {
// With duplicate names, a node deep inside an earlier child wins over a direct child that comes
// later.
eng::Node* findDepthFirst(eng::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->getName() == name) return node;
  for (eng::Node* child : node->getChildren()) {
    if (eng::Node* found = findDepthFirst(child, name)) return found;
  }
  return nullptr;
}

eng::AudioComponent* audioOf(eng::Node* node) {
  if (!node) return nullptr;
  return dynamic_cast<eng::AudioComponent*>(node->getComponent(eng::AudioComponent::kName));
}

bool isPressable(eng::Widget* w) {
  return w && (w->kind() == eng::WidgetKind::Button || w->kind() == eng::WidgetKind::CheckBox);
}
}  // namespace

StudioLayer* StudioLayer::create(const std::string& path) {
  return eng::createAutoreleased<StudioLayer>([&](StudioLayer* layer) {
    // The path has to be set before init, which loads whatever fileName_ holds.
    layer->fileName_ = path;
    return layer->init();
  });
}

StudioLayer* StudioLayer::createNoLayout(const std::string& path) {
  StudioLayer* layer = create(path);
  // create has already loaded the file with the layout pass; this second load drops that root and
  // timeline and builds them again at the authored size.
  if (layer) layer->initWithFileNoLayout(path);
  return layer;
}

bool StudioLayer::init() {
  if (!eng::Layer::init()) return false;
  initWithFile(fileName_);
  return true;
}

StudioLayer::~StudioLayer() {
  // The timeline may outlive this layer on a root someone else still holds.
  if (timeline_) timeline_->clearLastFrameCallback();
}

bool StudioLayer::initWithFile(const std::string& path) { return load(path, true); }

bool StudioLayer::initWithFileNoLayout(const std::string& path) { return load(path, false); }

bool StudioLayer::load(const std::string& path, bool layout) {
  fileName_ = path;
  // The hook holds a plain pointer to this layer, so it is cleared before the timeline is let go,
  // in case something else still holds and runs it.
  if (timeline_) timeline_->clearLastFrameCallback();
  timeline_.reset();
  if (root_) root_->removeFromParent();
  root_.reset();
  if (path.empty()) return false;  // made by name: a layer with no content

  eng::SceneFile file = eng::SceneReader::load(path);
  root_ = file.root;
  if (!root_) return false;
  if (layout) {
    root_->setContentSize(eng::Engine::get().getVisibleSize());
    eng::SceneLayout::apply(root_.get());
  } else {
    // The layer takes on the authored size here; in the layout branch the root is resized instead
    // and the layer's own size is left alone.
    setContentSize(root_->getContentSize());
  }
  addChild(root_.get());
  if (file.timeline) {
    timeline_ = file.timeline;
    root_->runAction(timeline_.get());
    timeline_->gotoFrameAndPause(0);  // the first key frame shows until an animation is played
  }
  return true;
}

eng::Node* StudioLayer::getNodeByName(const std::string& name) const {
  // The cast is there only because the helper takes and returns non-const nodes; the search
  // changes nothing.
  return findDepthFirst(const_cast<StudioLayer*>(this), name);
}

eng::Vec2 StudioLayer::getPosinWord(const std::string& name) const {
  eng::Node* node = getNodeByName(name);
  // The AR conversion measures from the anchor point, so a zero vector is the anchor itself.
  return node ? node->convertToWorldSpaceAR(eng::Vec2()) : eng::Vec2();
}

// --- buttons -------------------------------------------------------------------------------------

void StudioLayer::registLisnter(eng::Node* node) {
  if (!node) return;
  if (auto* widget = dynamic_cast<eng::Widget*>(node)) {
    // Reaches only widgets in the tree at the time of the walk; one added later needs its own
    // call. The handler captures this layer unowned, so it must be removed before the layer goes
    // away.
    widget->setTouchHandler([this](eng::Widget* sender, eng::TouchPhase phase) { touchBtn(sender, phase); });
  }
  for (eng::Node* child : node->getChildren()) registLisnter(child);
}

void StudioLayer::removeLesner(eng::Node* node) {
  if (!node) return;
  if (auto* widget = dynamic_cast<eng::Widget*>(node)) widget->setTouchHandler(nullptr);
  for (eng::Node* child : node->getChildren()) removeLesner(child);
}

void StudioLayer::onEnterTransitionDidFinish() {
  eng::Layer::onEnterTransitionDidFinish();
  // Covers the loaded root only: widgets added straight to the layer are not routed unless
  // registered separately.
  registLisnter(root_.get());
  isChange_ = false;
}

void StudioLayer::onExitTransitionDidStart() {
  // Set before the base class passes the event on, so a touch arriving meanwhile is already
  // dropped by touchBtn.
  isChange_ = true;
  eng::Layer::onExitTransitionDidStart();
  removeLesner(root_.get());
}

void StudioLayer::touchBtn(eng::Widget* sender, eng::TouchPhase phase) {
  if (isChange_ || !sender) return;
  if (phase == eng::TouchPhase::Began) {
    if (isPressable(sender)) runPressAnimation(sender);
    return;
  }
  if (phase != eng::TouchPhase::Ended) return;  // a cancelled press just finishes its squash
  // The handlers below may replace the screen; keep both alive until they are done.
  eng::Ptr<StudioLayer> self(this);
  eng::Ptr<eng::Widget> widget(sender);
  // There is no kind check on release: clickBtn and btnCallback run for any registered widget,
  // while the click sound is for buttons alone, not check boxes. btnCallback is read after
  // clickBtn, so a callback set there already gets this release.
  clickBtn(sender);
  if (sender->kind() == eng::WidgetKind::Button) playClickSound(sender);
  if (btnCallback) {
    ButtonCallback cb = btnCallback;  // the callback may replace itself
    cb(sender);
  }
}

void StudioLayer::runPressAnimation(eng::Widget* widget) {
  // A quick second press would otherwise leave two squashes working on the same scale.
  widget->stopActionByTag(kPressActionTag);
  // The zero-length first step resets the scale an interrupted press left behind. The swings
  // shrink from 0.8 to 0.89 over about 0.7 seconds in total, and the widget ends at scale 1
  // whatever its scale was before.
  eng::FiniteAction* squash = eng::sequence({
      eng::scaleTo(0, 1, 1),
      eng::scaleTo(0.156f, 1.0f, 0.8f),
      eng::scaleTo(0.132f, 0.82f, 1.0f),
      eng::scaleTo(0.12f, 1.0f, 0.86f),
      eng::scaleTo(0.108f, 0.88f, 1.0f),
      eng::scaleTo(0.096f, 1.0f, 0.89f),
      eng::scaleTo(0.084f, 1.0f, 1.0f),
  });
  squash->setTag(kPressActionTag);
  widget->runAction(squash);
}

void StudioLayer::playClickSound(eng::Widget* button) {
  // Searches the button's whole subtree, unlike playNodeSound, which accepts only a direct child
  // named "Audio".
  if (eng::AudioComponent* own = audioOf(findDepthFirst(button, "Audio"))) {
    own->play();
    return;
  }
  eng::AudioEngine::get().playEffect(generalBtnSound, false, 1, 0, 1);
}

int StudioLayer::playNodeSound(const std::string& name) {
  eng::Node* node = findDepthFirst(root_.get(), name);
  eng::AudioComponent* audio = node ? audioOf(node->getChildByName("Audio")) : nullptr;
  return audio ? audio->play(false) : -1;
}

// --- animations ----------------------------------------------------------------------------------

void StudioLayer::playAction(const std::string& name, std::function<void()> callback, bool loop) {
  if (!timeline_) return;
  if (callback) {
    endCallback_ = std::move(callback);  // a replaced callback is never called
    // The hook goes through onTimelineLastFrame, which disarms it, so a looping animation reports
    // only the end of its first pass. If A is played with a callback and B then replaces it
    // without one, the callback runs at the end of B.
    timeline_->setLastFrameCallback([self = this] { self->onTimelineLastFrame(); });
  }
  timeline_->play(name, loop);
}

void StudioLayer::onTimelineLastFrame() {
  // Nothing of the handler that called us may be touched after this line.
  timeline_->clearLastFrameCallback();
  if (!endCallback_) return;
  // Moved to a local first, so a callback that calls playAction can arm a new one without it being
  // wiped here. No member is used after done(), which may release the layer.
  std::function<void()> done = std::move(endCallback_);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly for the
  // test above to hold next time.
  endCallback_ = nullptr;
  done();  // may start another animation with a new callback
}

// --- pictures ------------------------------------------------------------------------------------

namespace {
// Buttons take pictures by file: the texture's file as known to the cache ("" when it has none).
void setButtonPicture(eng::Button* button, eng::Texture* texture) {
  std::string path = texture ? eng::TextureCache::get().pathOf(texture) : std::string();
  if (path.empty()) return;
  button->setPictures(path, path, "", eng::PictureSource::File);
}
}  // namespace

void StudioLayer::changeNode(const std::string& name, eng::SpriteFrame* frame) {
  if (!frame) return;
  eng::Node* node = getNodeByName(name);
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
    sprite->setSpriteFrame(frame);
  } else if (auto* image = dynamic_cast<eng::ImageWidget*>(node)) {
    if (image->getRenderer()) image->getRenderer()->setSpriteFrame(frame);
  } else if (auto* button = dynamic_cast<eng::Button*>(node)) {
    // A button takes a file path, so it shows the frame's whole texture rather than the frame's
    // rectangle within it.
    setButtonPicture(button, frame->getTexture());
  }
}

void StudioLayer::changeNode(const std::string& name, eng::Texture* texture) {
  if (!texture) return;
  eng::Node* node = getNodeByName(name);
  if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
    sprite->setTexture(texture);
  } else if (auto* image = dynamic_cast<eng::ImageWidget*>(node)) {
    if (image->getRenderer()) image->getRenderer()->setTexture(texture);
  } else if (auto* button = dynamic_cast<eng::Button*>(node)) {
    setButtonPicture(button, texture);
  }
}

void StudioLayer::changeNode(const std::string& name, eng::Sprite* sprite) {
  // A sprite without a frame changes nothing, as the frame overload ignores null.
  if (sprite) changeNode(name, sprite->getSpriteFrame());
}

void StudioLayer::changeNode(const std::string& name, const std::string& path) {
  eng::FileUtils& files = eng::FileUtils::get();
  std::string full = files.fullPathForFilename(path);
  // An existing file wins over a sprite frame of the same name. The return also means the frame
  // cache is not tried when the file exists but gives no sprite.
  if (!full.empty() && files.isFileExist(full)) {
    if (eng::Sprite* sprite = eng::Sprite::create(full)) changeNode(name, sprite->getSpriteFrame());
    return;
  }
  if (eng::SpriteFrame* frame = eng::SpriteFrameCache::get().find(path)) changeNode(name, frame);
}
