#pragma once
// The photo overlay of the eating screens: it frames a snapshot of the finished food and offers
// saving it to the device's photo album, sharing it by mail, and closing.
//
// An eating screen renders itself (ui hidden) into a render target of the visible size, adds a new
// overlay to itself at z-order 30 and hands it the target with setRender(). Saving and sharing ask
// for the storage permission first; the answer is taken on the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/framework/BaseStepLayer.h"
#include "raster/image.h"

namespace eng {
class RenderTarget;
}

class AblumLayer : public BaseStepLayer {
  DYN_DECLARE_CLASS(AblumLayer)

  // The share mail's subject (also the album folder's name) and body; set at launch.
  static std::string mailTitle;
  static std::string mailcontent;

  static const char* const kDefaultScene;  // "popLayer/albumLayer.csb"
  static constexpr int kZOrder = 30;       // above the eating screen's own nodes
  static constexpr int kAlbumRequest = 1;
  static constexpr int kShareRequest = 2;
  static constexpr int64_t kPermissionMask = int64_t(1) << 23;  // storage, on the host's side
  static constexpr float kEntryDelay = 0.01f;
  static constexpr float kMaskMargin = 10;  // the photo covers the mask plus this, each way
  static constexpr float kMaskThreshold = 0.01f;
  static const char* const kSavedText;
  static const char* const kFailedText;

  static AblumLayer* create();
  static AblumLayer* create(const std::string& scenePath);
  // The eating screens' photo: draws `screen` (with `hidden` left out, if given) into a picture of
  // the visible size and opens the overlay on it at `z`. Null when no photo could be made.
  static AblumLayer* showSnapshotOf(eng::Node* screen, eng::Node* hidden, int z);
  bool init() override;
  ~AblumLayer() override;

  // Keeps the target's picture for saving and sharing and shows it in the frame.
  void setRender(eng::RenderTarget* render);
  // A picture whose alpha shapes the photo; set it before setRender.
  void setMaskPath(const std::string& path) { maskPath_ = path; }
  const std::string& getMaskPath() const { return maskPath_; }

  void touchEnd(eng::Widget* widget) override;
  void onPermissionGrantedResult(int requestCode, bool granted);
  // "<cache>/shareCache/share/<ms since the epoch>.png"; the folders are made and earlier share
  // pictures removed. Empty when the folder cannot be made.
  std::string newSharePath();

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  const eng::Image* getImage() const { return image_.get(); }
  const std::string& getSharePath() const { return sharePath_; }
  const std::string& getSceneFile() const { return sceneFile_; }
  eng::Node* getPhoto() const { return photo_; }

  // Called once the overlay has closed and left its parent.
  std::function<void()> closeCallback;

 protected:
  AblumLayer() = default;

 private:
  void askPermission(int requestCode);
  void saveToAlbum();
  void share();
  void close();
  // Plays `name` once, then `done`; at once when the scene has no such animation.
  void playThen(const std::string& name, std::function<void()> done);
  eng::Node* showPhoto(eng::RenderTarget* render);

  std::string maskPath_;
  std::unique_ptr<eng::Image> image_;
  std::string sharePath_;
  std::string sceneFile_ = kDefaultScene;
  eng::Node* photo_ = nullptr;  // a child of the frame, or null
  // Cleared when the overlay goes, so a late permission answer reaches nobody.
  std::shared_ptr<AblumLayer*> self_ = std::make_shared<AblumLayer*>(this);
};
