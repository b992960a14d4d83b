#pragma once
// The grown-ups' question in front of everything that leaves the game (a web page, the more-games
// page, a mail): a multiplication with four answers. A reading adult passes at a glance; a young
// child does not. A wrong answer, the close button or the back key closes it and opens nothing.
// The numbers come from the game's random generator, so a fixed seed gives a fixed question.
#include <functional>
#include <string>

#include "common/framework/MyDialog.h"

// The host's --parental-gate on|off: stores the setting.
void zorvikSetParentalGate(bool on);

class ParentalGate : public MyDialog {
 public:
  static std::string scenePath;                                 // "popLayer/parental_gate.csb"
  static constexpr const char* kStoreKey = "parental_gate";     // false turns the gate off
  static constexpr const char* kAnswerPrefix = "gate_answer_";  // buttons gate_answer_0 .. _3
  static constexpr int kAnswers = 4;
  static constexpr int kMinFactor = 3, kMaxFactor = 9;

  // Runs `onPass` once a grown-up has answered, or at once while the gate is off. The gate is put
  // on the running scene; without one (or without its scene file) nothing is opened.
  static void ask(std::function<void()> onPass);
  // On unless the store says otherwise; setting it writes the store to disk.
  static bool isEnabled();
  static void setEnabled(bool on);

  static ParentalGate* create();
  bool init() override;
  void clickBtn(eng::Widget* widget) override;

  int getLeft() const { return left_; }
  int getRight() const { return right_; }
  int getAnswer(int index) const { return answers_[index]; }
  int getCorrectIndex() const { return correct_; }
  // "How much is 7 × 8?"
  static std::string questionText(int left, int right);

 protected:
  template <class T, class... Args>
  friend T* eng::createAutoreleased(Args&&... args);
  ParentalGate() = default;

 private:
  void drawQuestion();
  void labelAnswers();

  int left_ = 0, right_ = 0;
  int answers_[kAnswers] = {};
  int correct_ = 0;
};
