#pragma once
// A layer showing one editor scene file: nodes found by name, the file's named timeline
// animations, and one callback for every button release. Buttons get a squash animation and a
// click sound, and stay dead until the entry transition has finished (and while the change flag
// is set).
#include <functional>
#include <string>

#include "base/ptr.h"
#include "common/component/DynObject.h"
#include "core/scene.h"
#include "scenefile/timeline.h"
#include "ui/widget.h"

namespace eng {
class Sprite;
class SpriteFrame;
class Texture;
}  // namespace eng

class StudioLayer : public eng::Layer, public DynObject {
  DYN_DECLARE_CLASS(StudioLayer)

  using ButtonCallback = std::function<void(eng::Widget* widget)>;

  // The click of buttons that carry no sound of their own.
  static std::string generalBtnSound;
  // Tag of the press (squash) animation.
  static constexpr int kPressActionTag = 521;

  // Loads `path` stretched to the visible area. A file that cannot be loaded gives an empty layer.
  static StudioLayer* create(const std::string& path);
  // Loads `path` at its authored size, without the layout pass.
  static StudioLayer* createNoLayout(const std::string& path);

  bool init() override;
  ~StudioLayer() override;

  virtual bool getIsChange() const { return isChange_; }
  virtual void setIsChange(bool change) { isChange_ = change; }
  // The common handler of every widget of the file.
  virtual void touchBtn(eng::Widget* sender, eng::TouchPhase phase);
  // Both return whether the file gave a root.
  virtual bool initWithFile(const std::string& path);
  virtual bool initWithFileNoLayout(const std::string& path);
  // Called on every button or check-box release, before the sound and the button callback.
  virtual void clickBtn(eng::Widget* /*widget*/) {}

  // The first node of that name, depth first, starting with the layer itself; null if none.
  eng::Node* getNodeByName(const std::string& name) const;
  template <class T>
  T* getNodeByName(const std::string& name) const {
    return dynamic_cast<T*>(getNodeByName(name));
  }
  // World position of that node's anchor point; (0, 0) if there is no such node.
  eng::Vec2 getPosinWord(const std::string& name) const;

  // Replace the picture of a sprite, image widget or button; other nodes are left alone.
  void changeNode(const std::string& name, eng::Texture* texture);
  void changeNode(const std::string& name, eng::SpriteFrame* frame);
  void changeNode(const std::string& name, eng::Sprite* sprite);
  // A picture file, or else a sprite-frame name.
  void changeNode(const std::string& name, const std::string& path);
  void changeNode(const std::string& name, const char* path) { changeNode(name, std::string(path)); }

  // Plays a named animation of the file. A non-empty callback replaces any pending one and runs once
  // when the animation reaches its last frame; an empty one keeps the pending callback armed.
  void playAction(const std::string& name, std::function<void()> callback = nullptr, bool loop = false);
  // Plays the "Audio" child's sound of the named node once; the sound id, or -1.
  int playNodeSound(const std::string& name);

  // Route the touches of every widget in the subtree to touchBtn / stop routing them.
  void registLisnter(eng::Node* node);
  void removeLesner(eng::Node* node);

  eng::Timeline* getAction() const { return timeline_.get(); }
  eng::Node* getRoot() const { return root_.get(); }
  const std::string& getFileName() const { return fileName_; }

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 protected:
  StudioLayer() = default;
  // For subclasses' create: the file init() will load.
  void setFileName(const std::string& path) { fileName_ = path; }

 private:
  bool load(const std::string& path, bool layout);
  void runPressAnimation(eng::Widget* widget);
  void playClickSound(eng::Widget* button);
  void onTimelineLastFrame();

  bool isChange_ = true;
  std::function<void()> endCallback_;
  eng::Ptr<eng::Node> root_;
  eng::Ptr<eng::Timeline> timeline_;
  std::string fileName_;

 public:
  // Called after every button or check-box release; screens set it to route presses to themselves.
  ButtonCallback btnCallback;
};
