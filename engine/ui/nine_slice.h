#pragma once
// A picture stretched to its content size; with slicing on, the corners keep their size and
// the edges and middle stretch (cap insets in picture pixels).
#include <string>

#include "base/ptr.h"
#include "core/node.h"
#include "ui/picture_source.h"

namespace eng {

class Sprite;
class SpriteFrame;
class Texture;

class NineSlice : public Node {
 public:
  static NineSlice* create();  // autoreleased, no picture yet
  bool init() override;

  // False (and nothing shown) when the picture is not found.
  bool setPicture(const std::string& name, PictureSource source = PictureSource::Auto);
  void setSpriteFrame(SpriteFrame* frame);
  void setTexture(Texture* texture);  // the whole texture
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }
  bool hasPicture() const;
  // The picture's own size (of the frame), (0, 0) without one.
  Size getPictureSize() const;

  void setSliced(bool on);
  bool isSliced() const { return sliced_; }
  void setCapInsets(const Rect& insets);  // zero size = a third of the picture each way
  const Rect& getCapInsets() const { return insets_; }
  void setFlipped(bool x, bool y);

  void setContentSize(const Size& s) override;
  void updateDisplayedOpacity(uint8_t parentOpacity) override;
  void updateDisplayedColor(const Color3B& parentColor) override;

 protected:
  NineSlice() = default;
  template <class T, class... Args>
  friend T* createAutoreleased(Args&&... args);
  void rebuild();

  Ptr<SpriteFrame> frame_;
  bool sliced_ = false, flipX_ = false, flipY_ = false;
  Rect insets_;
  Node* pieces_ = nullptr;  // child holding the one or nine sprites
};

}  // namespace eng
