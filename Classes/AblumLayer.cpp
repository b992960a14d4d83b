#include "AblumLayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <new>

#include "actions/actions.h"
#include "base/log.h"
#include "common/RuntimePermission/android/RuntimePermissionManager.h"
#include "common/ads/ParentalGate.h"
#include "common/files/FileUtility.h"
#include "common/framework/ActionHelper.h"
#include "common/framework/MyDialog.h"
#include "core/engine.h"
#include "platform/file_utils.h"
#include "render/clipping_node.h"
#include "render/render_target.h"
#include "render/sprite.h"
#include "text/translation.h"

DYN_IMPLEMENT_CLASS(AblumLayer)

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;

const char* const AblumLayer::kDefaultScene = "popLayer/albumLayer.csb";
const char* const AblumLayer::kSavedText = N_("Image was saved to your Camera Roll!");
const char* const AblumLayer::kFailedText = N_("Failed, Please enable photo access in Privacy Setting!");

namespace {

constexpr int kShareKeepSeconds = 3600;  // a mail may take this long to take its picture

// Wall-clock time rather than a steady clock, because the share file's name is defined as
// milliseconds since the epoch.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

AblumLayer* AblumLayer::create() { return create(kDefaultScene); }

AblumLayer* AblumLayer::showSnapshotOf(eng::Node* screen, eng::Node* hidden, int z) {
  if (!screen) return nullptr;
  // Remembered so that a node that was already hidden stays hidden after the snapshot.
  const bool wasVisible = hidden && hidden->isVisible();
  if (hidden) hidden->setVisible(false);
  eng::Size size = eng::Engine::get().getVisibleSize();
  eng::Ptr<eng::RenderTarget> target(eng::RenderTarget::create(int(size.width), int(size.height)));
  if (target) {
    target->beginWithClear(0, 0, 0, 0);
    target->drawNode(screen);
    target->end();
  }
  // Restored before the null checks below, so a failed snapshot leaves the screen as it was.
  if (hidden) hidden->setVisible(wasVisible);
  AblumLayer* album = target ? AblumLayer::create() : nullptr;
  if (!album) return nullptr;
  // Attached only after the drawing is finished, so the overlay cannot show up in its own picture.
  screen->addChild(album, z);
  album->setRender(target.get());
  return album;
}

AblumLayer* AblumLayer::create(const std::string& scenePath) {
  return eng::createAutoreleased<AblumLayer>([&](AblumLayer* layer) {
    layer->sceneFile_ = scenePath;
    return layer->init();
  });
}

// Writes null into the shared holder instead of merely dropping it: a permission callback that has
// already locked its token then still sees that the overlay is gone.
AblumLayer::~AblumLayer() { *self_ = nullptr; }

bool AblumLayer::init() {
  if (!BaseStepLayer::init()) return false;
  // A layout that cannot be loaded fails the whole layer, so create() returns null instead of an
  // overlay without buttons.
  return loadStudioLayer(sceneFile_) != nullptr;
}

// --- entering and leaving ------------------------------------------------------------------------

void AblumLayer::onEnterTransitionDidFinish() {
  BaseStepLayer::onEnterTransitionDidFinish();
  holdInput(true);
  ActionHelper::delayFunc(kEntryDelay, this, [this] {
    if (studioLayer_) studioLayer_->playNodeSound("showAudio");
    // Without an "in" animation playThen() runs the lambda at once, so input comes back either
    // way.
    playThen("in", [this] { holdInput(false); });
  });
}

void AblumLayer::onExitTransitionDidStart() {
  RuntimePermissionManager::getInstance()->clearResultCallback();
  holdInput(false);  // already as the overlay starts to leave
  *self_ = nullptr;
  // Weak tokens handed out earlier expire when the old holder is replaced, and one locked at this
  // moment reads the null just written.
  self_ = std::make_shared<AblumLayer*>(this);  // a later entry asks afresh
  BaseStepLayer::onExitTransitionDidStart();
}

void AblumLayer::playThen(const std::string& name, std::function<void()> done) {
  eng::Timeline* timeline = studioLayer_ ? studioLayer_->getAction() : nullptr;
  if (!timeline || !timeline->hasAnimation(name)) {
    // Runs before playThen() returns, so callers must not count on any delay between the call and
    // `done`.
    done();
    return;
  }
  studioLayer_->playAction(name, std::move(done));
}

// --- the photo -----------------------------------------------------------------------------------

void AblumLayer::setRender(eng::RenderTarget* render) {
  // The old picture and its node go before the null check, so passing null empties the frame
  // instead of leaving the previous photo up.
  image_.reset();
  if (photo_) {
    photo_->removeFromParent();
    photo_ = nullptr;
  }
  if (!render) {
    ENG_LOGW("AblumLayer: no picture to show");
    return;
  }
  // The target's picture is already stored top row first, as an album picture wants it.
  image_ = std::make_unique<eng::Image>(render->newImage());
  // May be null while image_ is set: the photo then has no place in the layout, but its pixels
  // remain available.
  photo_ = showPhoto(render);
}

// Returns the topmost node it added, the sprite or the clipping node, so that setRender() can
// later take the whole photo away by removing that one node.
eng::Node* AblumLayer::showPhoto(eng::RenderTarget* render) {
  if (!studioLayer_ || !render->getSprite()) return nullptr;
  eng::Sprite* photo = eng::Sprite::createWithSpriteFrame(render->getSprite()->getSpriteFrame());
  if (!photo) return nullptr;
  eng::Size size = photo->getContentSize();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  // The render target's sprite already shows the picture upright: no flip here.
  auto cover = [&size](eng::Size box) { return std::max(box.height / size.height, box.width / size.width); };

  // An empty path and a mask that does not load end the same way: the photo goes into the plain
  // frame.
  eng::Sprite* mask = maskPath_.empty() ? nullptr : eng::Sprite::create(maskPath_);
  if (!mask) {
    eng::Node* container = studioLayer_->getNodeByName("contanier");
    if (!container) return nullptr;  // the picture is still kept for saving and sharing
    eng::Size box = container->getContentSize();
    // The larger of the two ratios fills the box and lets the other axis overhang. A 640 x 960
    // picture in a 320 x 320 box gets max(0.33, 0.5) = 0.5 and becomes 320 x 480.
    photo->setScale(cover(box));
    photo->setPosition(box.toVec2() * 0.5f);
    container->addChild(photo);
    return photo;
  }
  eng::Node* panel = studioLayer_->getNodeByName("popup_bg");
  if (!panel) return nullptr;
  eng::Vec2 centre = panel->getContentSize().toVec2() * 0.5f;
  eng::Size maskSize = mask->getContentSize();
  mask->setPosition(centre);
  eng::ClippingNode* clip = eng::ClippingNode::create(mask);
  if (!clip) return nullptr;
  clip->setAlphaThreshold(kMaskThreshold);
  // The margin is added once to each dimension and the photo is centred, so a 300 x 300 mask is
  // covered as 310 x 310, at least 5 points past every edge.
  photo->setScale(cover(eng::Size(maskSize.width + kMaskMargin, maskSize.height + kMaskMargin)));
  photo->setPosition(centre);
  clip->addChild(photo);
  panel->addChild(clip, -1);  // behind the panel's own children
  return clip;
}

// --- buttons -------------------------------------------------------------------------------------

void AblumLayer::touchEnd(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  if (name == "btn_ablum") {
    askPermission(kAlbumRequest);
  } else if (name == "btn_share") {
    eng::Ptr<AblumLayer> self(this);  // a mail leaves the game: a grown-up says yes first
    ParentalGate::ask([self] { self->askPermission(kShareRequest); });
  } else if (name == "btn_close") {
    close();
  }
}

void AblumLayer::askPermission(int requestCode) {
  RuntimePermissionManager* permissions = RuntimePermissionManager::getInstance();
  // The manager is a singleton and may hold the callback longer than the overlay lives. A weak
  // token neither keeps the overlay alive nor leaves a dangling `this`.
  std::weak_ptr<AblumLayer*> token = self_;
  permissions->setResultCallback([token](int code, bool granted) {
    std::shared_ptr<AblumLayer*> self = token.lock();
    if (self && *self) (*self)->onPermissionGrantedResult(code, granted);
  });
  permissions->requestRuntimePermissions(requestCode, kPermissionMask);
}

void AblumLayer::onPermissionGrantedResult(int requestCode, bool granted) {
  if (!granted) {
    ENG_LOGI("-------->anroid runtime permisson was not  granted,requestcode = %d", requestCode);
    return;
  }
  // The answer may come from inside the host's call: act on the next frame, on the main loop.
  ActionHelper::delayFunc(0, this, [this, requestCode] {
    // The code given to askPermission() comes back here and picks the action; any other code does
    // nothing.
    if (requestCode == kAlbumRequest) {
      saveToAlbum();
    } else if (requestCode == kShareRequest) {
      share();
    }
  });
  ENG_LOGI("-------->anroid runtime permisson was granted,requestcode = %d", requestCode);
}

void AblumLayer::saveToAlbum() {
  holdInput(true);
  eng::Ptr<AblumLayer> keep(this);
  systemFunction_.saveToAlbum(
      image_.get(),
      [this](bool ok) {
        MyDialog* dialog = MyDialog::create(ok ? kSavedText : kFailedText, MyDialog::oneBtnPath);
        eng::Node* parent = getScene();
        // An overlay that has left its scene by now still gets its result shown, on whichever
        // scene is running.
        if (!parent) parent = eng::Engine::get().getRunningScene();
        if (dialog && parent) parent->addChild(dialog);
        holdInput(false);
      },
      mailTitle);
}

std::string AblumLayer::newSharePath() {
  // A cache, not the player's pictures: nothing here is kept.
  const std::string cache = FileUtility::getCachePath();
  std::string base = cache + "/" + "shareCache";
  std::string folder = base + "/" + "share" + "/";
  // No cache folder of this user's own means no share, never one at the root of the disk.
  if (cache.empty() || !FileUtility::createDirectory(folder)) {
    ENG_LOGW("AblumLayer: no folder for the share picture");
    return {};
  }
  // Earlier shares' pictures go once no mail can still be sending them; nothing else ever does.
  FileUtility::removeOldSharePictures(cache, "shareCache/share", kShareKeepSeconds);
  // Two shares within one millisecond must not write over each other: take the next free number.
  for (int64_t n = nowMs();; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "%" PRId64 ".png", n);
    struct stat st {};
    if (::lstat((folder + name).c_str(), &st) != 0) return folder + name;
  }
}

void AblumLayer::share() {
  // The path is set only after a successful write, so later presses mail the same file without
  // encoding it again.
  if (sharePath_.empty()) {
    if (!image_ || image_->empty()) {
      ENG_LOGW("AblumLayer: nothing to share");
      return;
    }
    std::string path = newSharePath();
    if (path.empty()) return;
    // Without alpha: every pixel opaque, as if laid on black (the colours are premultiplied).
    eng::Image opaque = *image_;
    // Works on a copy, so image_ keeps its transparency for saveToAlbum(). Alpha is the fourth
    // byte of each pixel: two pixels have theirs at 3 and 7. A half-transparent red of (128, 0, 0,
    // 128) turns into an opaque dark red of (128, 0, 0, 255).
    uint8_t* p = opaque.data();
    for (size_t i = 3; i < opaque.byteSize(); i += 4) p[i] = 255;
    if (!opaque.save(path, eng::Image::Format::Png)) {
      ENG_LOGW("AblumLayer: the share picture \"%s\" was not written", path.c_str());
      return;  // no mail without its picture; the next press tries again
    }
    sharePath_ = path;
  }
  systemFunction_.sendEmailAndFilePic(mailTitle, mailcontent, sharePath_);
}

void AblumLayer::close() {
  // Keeps a second press from starting another exit while "out" is playing.
  holdInput(true);
  playThen("out", [this] {
    // Leaving the parent may drop the last reference, and members are still used after it.
    eng::Ptr<AblumLayer> keep(this);
    removeFromParent();
    if (closeCallback) {
      // Moved out and cleared before the call, so it runs once and may itself set a new
      // closeCallback without losing it.
      std::function<void()> callback = std::move(closeCallback);
      closeCallback = nullptr;
      callback();
    }
    holdInput(false);
  });
}
