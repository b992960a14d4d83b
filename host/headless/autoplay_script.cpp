#include "autoplay_script.h"

namespace host {

// Grows with the game: each dish adds its steps, and the tour ends on the eaten meal tray.
const char* autoplayScript() {
  return R"(# built-in autoplay
until-screen LoadingLayer 5
until-screen HomeLayer 15
wait 4
tap btn_play
until-screen ChooseLayer 15
wait 4
tap Juice
until-screen JuiceChooseLayer 15
wait 4
)";
}

}  // namespace host
