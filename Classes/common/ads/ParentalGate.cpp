/*
 * Puts a multiplication in front of an action and runs the action only after the right answer. ask
 * builds the gate through create, which draws the numbers first and then loads the dialog, so that
 * init can write them on the buttons. A click goes through clickBtn to a dialog result, and the
 * callback set in ask runs onPass for kConfirmed alone.
 */
#include "common/ads/ParentalGate.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/log.h"
#include "core/engine.h"
#include "platform/storage.h"
#include "text/translation.h"
#include "ui/button.h"

std::string ParentalGate::scenePath = "popLayer/parental_gate.csb";

namespace {
// Both ends are included: for 3 to 9 the remainder is 0 to 6.
int randomIn(int low, int high) { return low + std::rand() % (high - low + 1); }
}  // namespace

void zorvikSetParentalGate(bool on) { ParentalGate::setEnabled(on); }

bool ParentalGate::isEnabled() { return eng::Storage::get().getBool(kStoreKey, true); }

void ParentalGate::setEnabled(bool on) {
  eng::Storage& store = eng::Storage::get();
  store.setBool(kStoreKey, on);
  store.flush();
}

void ParentalGate::ask(std::function<void()> onPass) {
  // With nothing to run, no question is shown, whatever the setting.
  if (!onPass) return;
  if (!isEnabled()) {
    onPass();
    return;
  }
  eng::Scene* running = eng::Engine::get().getRunningScene();
  ParentalGate* gate = running ? create() : nullptr;
  if (!gate) {
    ENG_LOGW("ParentalGate: no gate could be shown; nothing is opened");
    return;
  }
  gate->callback = [onPass = std::move(onPass)](MyDialog*, int result) {
    if (result == kConfirmed) onPass();
  };
  running->addChild(gate);
}

ParentalGate* ParentalGate::create() {
  return eng::createAutoreleased<ParentalGate>([](ParentalGate* gate) {
    gate->drawQuestion();
    gate->setFileName(scenePath);
    return gate->init();
  });
}

std::string ParentalGate::questionText(int left, int right) {
  // The catalogs hold it as N_("How much is %d × %d?"): the numbers go back in where %d stands.
  return "How much is " + std::to_string(left) + " \u00d7 " + std::to_string(right) + "?";
}

// The wrong answers are the near misses a guess would land on: one more or one less of either
// factor, or ten off the product.
void ParentalGate::drawQuestion() {
  left_ = randomIn(kMinFactor, kMaxFactor);
  right_ = randomIn(kMinFactor, kMaxFactor);
  const int product = left_ * right_;
  // Equal factors give the same near miss twice, and small products can fall below zero. For 3 × 3
  // the list is 12, 6, 12, 6, 19, -1, and the filter leaves 12, 6, 19: just the three needed.
  // Other factor limits must still leave at least kAnswers - 1 numbers, because the draw indexes
  // that many.
  std::vector<int> near = {left_ * (right_ + 1), left_ * (right_ - 1), (left_ + 1) * right_,
                           (left_ - 1) * right_, product + 10,         product - 10};
  std::vector<int> wrong;
  for (int n : near) {
    if (n > 0 && n != product && std::find(wrong.begin(), wrong.end(), n) == wrong.end()) wrong.push_back(n);
  }
  // Three of them, drawn without repeats.
  for (int i = 0; i < kAnswers - 1; ++i) std::swap(wrong[i], wrong[i + std::rand() % (wrong.size() - i)]);
  correct_ = std::rand() % kAnswers;
  // w moves on only at wrong places. With correct_ at 1, the order is wrong[0], product, wrong[1],
  // wrong[2].
  for (int i = 0, w = 0; i < kAnswers; ++i) answers_[i] = i == correct_ ? product : wrong[w++];
  text_ = questionText(left_, right_);
}

bool ParentalGate::init() {
  if (!MyDialog::init()) return false;
  // Buttons are looked up by name, so this has to follow the base init.
  labelAnswers();
  return true;
}

void ParentalGate::labelAnswers() {
  for (int i = 0; i < kAnswers; ++i) {
    if (auto* button = getNodeByName<eng::Button>(kAnswerPrefix + std::to_string(i)))
      button->setTitleText(std::to_string(answers_[i]));
  }
}

void ParentalGate::clickBtn(eng::Widget* widget) {
  if (!widget) return;
  const std::string& name = widget->getName();
  // rfind from position 0 can match only at the start, which makes this a prefix test; the digits
  // after it give the button's place, not the number on it.
  if (name.rfind(kAnswerPrefix, 0) == 0) {
    int index = std::atoi(name.c_str() + std::string(kAnswerPrefix).size());
    answer(index == correct_ ? kConfirmed : kDeclined);
    return;
  }
  MyDialog::clickBtn(widget);  // the close button
}
