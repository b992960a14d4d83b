/*
 * Shows a picture through a NineSlice child at z -1, which is kept centred and stretched to the
 * widget's size. Until slicing is turned on or a different size is set, each picture that is found
 * also sets that size.
 */
#include "ui/image_widget.h"

#include "ui/nine_slice.h"

namespace eng {

ImageWidget* ImageWidget::create(const std::string& picture, PictureSource source) {
  ImageWidget* w = createAutoreleased<ImageWidget>();
  if (w && !picture.empty()) w->setPicture(picture, source);
  return w;
}

bool ImageWidget::init() {
  if (!Widget::init()) return false;
  renderer_ = NineSlice::create();
  Node::addChild(renderer_, -1);
  return true;
}

bool ImageWidget::setPicture(const std::string& name, PictureSource source) {
  bool ok = renderer_->setPicture(name, source);
  // The base call leaves sizeFromPicture_ set; this class's override would take the new size for
  // one the owner chose.
  if (ok && sizeFromPicture_) Widget::setContentSize(renderer_->getPictureSize());
  setContentSize(size_);
  return ok;
}

void ImageWidget::setSliced(bool on) {
  renderer_->setSliced(on);
  if (on) sizeFromPicture_ = false;
}

void ImageWidget::setCapInsets(const Rect& insets) { renderer_->setCapInsets(insets); }

void ImageWidget::setFlipped(bool x, bool y) { renderer_->setFlipped(x, y); }

void ImageWidget::setContentSize(const Size& s) {
  if (s != size_) sizeFromPicture_ = false;
  Widget::setContentSize(s);
  if (!renderer_) return;
  renderer_->setContentSize(s);
  renderer_->setPosition(s.width / 2, s.height / 2);
}

}  // namespace eng
