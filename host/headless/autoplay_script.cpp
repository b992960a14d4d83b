#include "autoplay_script.h"

namespace host {

// Grows with the game: each dish adds its steps, and the tour ends on the eaten meal tray. The
// juice is played through from the fruit strip to its eating screen and back to the chooser.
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
wait 1.5
tap-at 115 195
until-screen JuiceCutFruitLayer 10
wait 1.2
wait 2.0
drag knife 430 560 0.4
wait 0.3
drag knife 320 420 0.6
wait 0.4
wait 1.0
drag food0 320 215 0.5
wait 1.0
drag food1 320 215 0.5
wait 1.2
drag knife 320 700 0.3              
wait 0.3
drag knife 320 420 0.6
wait 1.5
drag food1 320 215 0.5              
wait 1.5
wait 1.2
until-screen JuiceBlenderLayer 10
wait 2.5
drag-to ice limit 0.6
wait 0.6
tilt -0.3 0 -0.9
tilt -0.55 0 -0.8
wait 1
wait 4.5
drag-to fruit limit 0.6
wait 0.6
tilt -0.3 0 -0.9
tilt -0.55 0 -0.8
wait 1.2
wait 5
drag-to lid limit 0.6
wait 2
hold btn 6
wait 2
hold btn 7
until-screen JuiceFallLayer 10
until-screen JuiceFallLayer 10
wait 2
drag-to bigcup limit 0.8
wait 0.8
tilt -0.3 0 -0.9
tilt -0.55 0 -0.8
tilt -0.8 0 -0.6
wait 2
wait 5
wait 1
wait 3
tap-at 570 1068
until-screen JuiceDecorationLayer 15
until-screen JuiceDecorationLayer 5
wait 0.6
wait 3
tap cup
wait 1.2
tap-at 218 231
wait 1.3
tap straw
wait 1.2
tap-at 347 231
wait 1.8
tap fruit
wait 1.2
tap-at 218 231
wait 1.3
tap candy
wait 1.2
tap-at 218 231
wait 0.3
tap eatContainer
tap-at 300 560
tap-at 340 600
wait 0.3
tap sprinkle
wait 1.2
tap-at 218 231
wait 0.3
tap eatContainer
wait 1.5
tap cup
wait 1.2
tap-at 89 231
wait 0.3
wait 1
tap btn_next
until-screen JuiceEatLayer 10
wait 2.5
hold toucNode 8.2
wait 1.3
tap btn_next
until-screen ChooseLayer 5
)";
}

}  // namespace host
