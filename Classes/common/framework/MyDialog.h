#pragma once
// The modal message box: one OK button, or a yes/no pair. The caller sets `callback` after create
// and adds the dialog to the running scene; the callback gets the answer once the dialog has left.
#include <functional>
#include <string>

#include "common/framework/StudioLayer.h"

class MyDialog : public StudioLayer {
 public:
  using ResultCallback = std::function<void(MyDialog* dialog, int result)>;
  static constexpr int kZOrder = 600;
  // The answers.
  static constexpr int kConfirmed = 0;  // OK or yes
  static constexpr int kDeclined = 1;   // no, close or the back key
  static constexpr int kNoAnswer = -1;

  static std::string oneBtnPath;  // "popLayer/pop_ok.csb"
  static std::string twoBtnPath;  // "popLayer/pop_yesno.csb"
  static std::string okName;
  static std::string yesName;
  static std::string noName;
  static std::string closeName;
  static std::string lableName;
  static std::string bgName;

  static MyDialog* create(const std::string& text, const std::string& scenePath);
  bool init() override;

  // Plays the opening sound and "in"; buttons come alive when it ends.
  void show();
  // Plays "out", then removes the dialog and calls back.
  void dismiss();
  // While a dialog is up the back key is always consumed; when live it answers "no".
  bool onBack();

  void clickBtn(eng::Widget* widget) override;
  void onEnterTransitionDidFinish() override;

  int getResult() const { return result_; }
  const std::string& getText() const { return text_; }
  eng::Widget* getBackground() const { return bg_; }

  ResultCallback callback;

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  MyDialog() = default;
  // Gives the answer and lets the dialog leave; dialogs with buttons of their own use it.
  void answer(int result);
  std::string text_;

 private:
  // Plays `name` once and runs `done` at its end; at once when the file has no such animation.
  void playThen(const std::string& name, std::function<void()> done);
  void actionEnd();
  void placeText();

  int result_ = kNoAnswer;
  eng::Widget* bg_ = nullptr;  // a node of the dialog's own tree
  bool backRegistered_ = false;
};
