/*
 * Runs a modal question from its entrance to its answer. create stores the text and builds the
 * scene, the end of the entry transition plays "in", and a button or the back key records result_
 * and plays "out", after which actionEnd removes the dialog and reports the result. The isChange
 * flag marks the stretches in which an animation plays, and onBack gives no answer while it is
 * set.
 */
#include "common/framework/MyDialog.h"

#include <new>

#include "common/framework/KeyBackEvent.h"
#include "text/label.h"
#include "ui/text_widget.h"

std::string MyDialog::oneBtnPath = "popLayer/pop_ok.csb";
std::string MyDialog::twoBtnPath = "popLayer/pop_yesno.csb";
std::string MyDialog::okName = "btn_ok";
std::string MyDialog::yesName = "btn_yes";
std::string MyDialog::noName = "btn_no";
std::string MyDialog::closeName = "btn_close";
std::string MyDialog::lableName = "pop_Text";
std::string MyDialog::bgName = "popup_bg";

namespace {
// The box the message is centred in.
constexpr float kTextBoxWidth = 380;
constexpr float kTextBoxHeight = 130;

// Depth-first search that tests the starting node too; the first match wins.
eng::Node* findUnder(eng::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (node->getName() == name) return node;
  for (eng::Node* child : node->getChildren()) {
    if (eng::Node* found = findUnder(child, name)) return found;
  }
  return nullptr;
}
}  // namespace

MyDialog* MyDialog::create(const std::string& text, const std::string& scenePath) {
  return eng::createAutoreleased<MyDialog>([&](MyDialog* dialog) {
    // The text has to be in place before init, because init calls placeText, which reads it.
    dialog->text_ = text;
    dialog->setFileName(scenePath);
    return dialog->init();
  });
}

bool MyDialog::init() {
  if (!StudioLayer::init()) return false;
  setLocalZOrder(kZOrder);
  placeText();
  bg_ = dynamic_cast<eng::Widget*>(findUnder(getRoot(), bgName));
  // Holds the dialog at its first frame until show plays "in".
  if (eng::Timeline* timeline = getAction()) timeline->gotoFrameAndPause(0);
  return true;
}

void MyDialog::placeText() {
  eng::Node* node = findUnder(getRoot(), lableName);
  if (auto* bitmap = dynamic_cast<eng::BitmapText*>(node)) {
    bitmap->setText(text_);
    if (eng::Label* label = bitmap->getLabel()) {
      label->setDimensions(kTextBoxWidth, kTextBoxHeight);
      label->setAlignment(eng::TextAlign::Center, eng::TextVAlign::Center);
    }
  } else if (auto* plain = dynamic_cast<eng::TextWidget*>(node)) {
    plain->setText(text_);
  }
}

void MyDialog::onEnterTransitionDidFinish() {
  StudioLayer::onEnterTransitionDidFinish();
  setIsChange(true);  // dead until "in" has played
  if (!backRegistered_) {
    backRegistered_ = true;
    KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
  }
  show();
}

void MyDialog::playThen(const std::string& name, std::function<void()> done) {
  eng::Timeline* timeline = getAction();
  if (!timeline || !timeline->hasAnimation(name)) {
    // Here done runs before playThen returns, so dismiss may already have removed the dialog and
    // called the callback by the time it comes back.
    done();  // a broken dialog file must not leave the player stuck behind a dead dialog
    return;
  }
  playAction(name, std::move(done), false);
}

void MyDialog::show() {
  playNodeSound("showAudio");
  playThen("in", [this] { setIsChange(false); });
}

void MyDialog::dismiss() {
  playThen("out", [this] {
    setIsChange(false);
    actionEnd();
  });
}

void MyDialog::actionEnd() {
  eng::Ptr<MyDialog> keep(this);  // alive through the callback, let go at the end
  removeFromParent();
  if (callback) {
    // The call goes through a copy, so the callback may replace or clear the member while it runs.
    ResultCallback done = callback;
    done(this, result_);
  }
}

bool MyDialog::onBack() {
  if (!getIsChange()) {
    result_ = kDeclined;
    setIsChange(true);  // the answer is given: no second dismissal while "out" plays
    dismiss();
  }
  // The press counts as consumed even during an animation, so it does not reach the screen behind
  // the dialog.
  return true;
}

void MyDialog::answer(int result) {
  result_ = result;
  setIsChange(true);
  dismiss();
}

void MyDialog::clickBtn(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  // The names are static strings, so changing one affects all dialogs. Yes and OK both report
  // kConfirmed, while No and Close both report kDeclined, as the back key does.
  if (name == okName || name == yesName) {
    answer(kConfirmed);
  } else if (name == noName || name == closeName) {
    answer(kDeclined);
  } else if (result_ != kNoAnswer) {
    setIsChange(true);
    dismiss();
  }
}
