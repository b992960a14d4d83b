#include "autoplay_script.h"

namespace host {

// Grows with the game: each dish adds its steps, and the tour ends on the eaten meal tray. Today it
// plays the whole juice and the whole sandwich, then chooses the salad's vegetables and stops at
// their cutting.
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
wait 4
tap Sandwich
until-screen SandwichChooseLayer 10
wait 0.3
wait 1.2
tap ham
wait 1
wait 1
until-screen SandwichFryLayer 10
wait 2
until-screen SandwichFryLayer 10
wait 2.5
wait 0.6                            
tap btn
wait 0.3
wait 1                              
drag-to oil fire 0.8
wait 0.2
tap oil
wait 3
wait 2
drag-to plate_bacon1 oilInPot 0.6
wait 1
wait 5.6
wait 1.5                            
drag-to plate_bacon1 plate1 0.6
wait 1
drag-to plate_bacon0 oilInPot 0.6
wait 7
drag-to plate_bacon0 plate1 0.6
wait 1
drag-to plate_bacon2 oilInPot 0.6
wait 7
drag-to plate_bacon2 plate1 0.6
wait 1.2
wait 1
until-screen SandwichBakeLayer 10
wait 0.5
wait 1.3
drag-to plate_whitebread0 machine 0.6
wait 0.7
drag-to plate_whitebread1 machine 0.6
wait 1.6
drag machinebtn 564 440 0.6         
wait 0.6
tap btn
wait 1.3
wait 5
wait 5
wait 1
until-screen SandwichCutLayer 10
wait 0.6
wait 0.8
wait 1.3
drag knife 320 500 0.2
wait 0.1
wait 0.5
wait 1
wait 3.5
until-screen SandwichDecorationLayer 5
until-screen SandwichDecorationLayer 5
wait 0.8
wait 3
tap cheese
wait 1.2
tap-at 218 96
wait 1.0
tap meat
wait 1.2
tap-at 347 96
wait 1.0
drag cheesedec 300 470 0.5
wait 0.3
tap btn_next
wait 2.2
drag breadUp 320 300 1.0
wait 1.5
tap-at 89 96
wait 1.0
drag stickdec 320 300 0.8
wait 1.2
tap btn_next1
wait 0.2
until-screen SandwichEatLayer 10
wait 2.5
until-screen SandwichEatLayer 20
wait 3
tap-at 60 160
tap-at 94 160
tap-at 128 160
tap-at 162 160
tap-at 196 160
tap-at 230 160
tap-at 264 160
tap-at 298 160
tap-at 332 160
tap-at 366 160
tap-at 400 160
tap-at 434 160
tap-at 468 160
tap-at 502 160
tap-at 536 160
tap-at 570 160
tap-at 60 194
tap-at 94 194
tap-at 128 194
tap-at 162 194
tap-at 196 194
tap-at 230 194
tap-at 264 194
tap-at 298 194
tap-at 332 194
tap-at 366 194
tap-at 400 194
tap-at 434 194
tap-at 468 194
tap-at 502 194
tap-at 536 194
tap-at 570 194
tap-at 60 228
tap-at 94 228
tap-at 128 228
tap-at 162 228
tap-at 196 228
tap-at 230 228
tap-at 264 228
tap-at 298 228
tap-at 332 228
tap-at 366 228
tap-at 400 228
tap-at 434 228
tap-at 468 228
tap-at 502 228
tap-at 536 228
tap-at 570 228
tap-at 60 262
tap-at 94 262
tap-at 128 262
tap-at 162 262
tap-at 196 262
tap-at 230 262
tap-at 264 262
tap-at 298 262
tap-at 332 262
tap-at 366 262
tap-at 400 262
tap-at 434 262
tap-at 468 262
tap-at 502 262
tap-at 536 262
tap-at 570 262
tap-at 60 296
tap-at 94 296
tap-at 128 296
tap-at 162 296
tap-at 196 296
tap-at 230 296
tap-at 264 296
tap-at 298 296
tap-at 332 296
tap-at 366 296
tap-at 400 296
tap-at 434 296
tap-at 468 296
tap-at 502 296
tap-at 536 296
tap-at 570 296
tap-at 60 330
tap-at 94 330
tap-at 128 330
tap-at 162 330
tap-at 196 330
tap-at 230 330
tap-at 264 330
tap-at 298 330
tap-at 332 330
tap-at 366 330
tap-at 400 330
tap-at 434 330
tap-at 468 330
tap-at 502 330
tap-at 536 330
tap-at 570 330
tap-at 60 364
tap-at 94 364
tap-at 128 364
tap-at 162 364
tap-at 196 364
tap-at 230 364
tap-at 264 364
tap-at 298 364
tap-at 332 364
tap-at 366 364
tap-at 400 364
tap-at 434 364
tap-at 468 364
tap-at 502 364
tap-at 536 364
tap-at 570 364
tap-at 60 398
tap-at 94 398
tap-at 128 398
tap-at 162 398
tap-at 196 398
tap-at 230 398
tap-at 264 398
tap-at 298 398
tap-at 332 398
tap-at 366 398
tap-at 400 398
tap-at 434 398
tap-at 468 398
tap-at 502 398
tap-at 536 398
tap-at 570 398
tap-at 60 432
tap-at 94 432
tap-at 128 432
tap-at 162 432
tap-at 196 432
tap-at 230 432
tap-at 264 432
tap-at 298 432
tap-at 332 432
tap-at 366 432
tap-at 400 432
tap-at 434 432
tap-at 468 432
tap-at 502 432
tap-at 536 432
tap-at 570 432
tap-at 60 466
tap-at 94 466
tap-at 128 466
tap-at 162 466
tap-at 196 466
tap-at 230 466
tap-at 264 466
tap-at 298 466
tap-at 332 466
tap-at 366 466
tap-at 400 466
tap-at 434 466
tap-at 468 466
tap-at 502 466
tap-at 536 466
tap-at 570 466
tap-at 60 500
tap-at 94 500
tap-at 128 500
tap-at 162 500
tap-at 196 500
tap-at 230 500
tap-at 264 500
tap-at 298 500
tap-at 332 500
tap-at 366 500
tap-at 400 500
tap-at 434 500
tap-at 468 500
tap-at 502 500
tap-at 536 500
tap-at 570 500
tap-at 60 534
tap-at 94 534
tap-at 128 534
tap-at 162 534
tap-at 196 534
tap-at 230 534
tap-at 264 534
tap-at 298 534
tap-at 332 534
tap-at 366 534
tap-at 400 534
tap-at 434 534
tap-at 468 534
tap-at 502 534
tap-at 536 534
tap-at 570 534
tap-at 60 568
tap-at 94 568
tap-at 128 568
tap-at 162 568
tap-at 196 568
tap-at 230 568
tap-at 264 568
tap-at 298 568
tap-at 332 568
tap-at 366 568
tap-at 400 568
tap-at 434 568
tap-at 468 568
tap-at 502 568
tap-at 536 568
tap-at 570 568
tap-at 60 602
tap-at 94 602
tap-at 128 602
tap-at 162 602
tap-at 196 602
tap-at 230 602
tap-at 264 602
tap-at 298 602
tap-at 332 602
tap-at 366 602
tap-at 400 602
tap-at 434 602
tap-at 468 602
tap-at 502 602
tap-at 536 602
tap-at 570 602
tap-at 60 636
tap-at 94 636
tap-at 128 636
tap-at 162 636
tap-at 196 636
tap-at 230 636
tap-at 264 636
tap-at 298 636
tap-at 332 636
tap-at 366 636
tap-at 400 636
tap-at 434 636
tap-at 468 636
tap-at 502 636
tap-at 536 636
tap-at 570 636
tap-at 60 670
tap-at 94 670
tap-at 128 670
tap-at 162 670
tap-at 196 670
tap-at 230 670
tap-at 264 670
tap-at 298 670
tap-at 332 670
tap-at 366 670
tap-at 400 670
tap-at 434 670
tap-at 468 670
tap-at 502 670
tap-at 536 670
tap-at 570 670
tap-at 60 704
tap-at 94 704
tap-at 128 704
tap-at 162 704
tap-at 196 704
tap-at 230 704
tap-at 264 704
tap-at 298 704
tap-at 332 704
tap-at 366 704
tap-at 400 704
tap-at 434 704
tap-at 468 704
tap-at 502 704
tap-at 536 704
tap-at 570 704
tap-at 60 738
tap-at 94 738
tap-at 128 738
tap-at 162 738
tap-at 196 738
tap-at 230 738
tap-at 264 738
tap-at 298 738
tap-at 332 738
tap-at 366 738
tap-at 400 738
tap-at 434 738
tap-at 468 738
tap-at 502 738
tap-at 536 738
tap-at 570 738
tap-at 60 772
tap-at 94 772
tap-at 128 772
tap-at 162 772
tap-at 196 772
tap-at 230 772
tap-at 264 772
tap-at 298 772
tap-at 332 772
tap-at 366 772
tap-at 400 772
tap-at 434 772
tap-at 468 772
tap-at 502 772
tap-at 536 772
tap-at 570 772
tap-at 60 806
tap-at 94 806
tap-at 128 806
tap-at 162 806
tap-at 196 806
tap-at 230 806
tap-at 264 806
tap-at 298 806
tap-at 332 806
tap-at 366 806
tap-at 400 806
tap-at 434 806
tap-at 468 806
tap-at 502 806
tap-at 536 806
tap-at 570 806
wait 2
tap btn_next
until-screen ChooseLayer 15
wait 4
drag PageView 60 400 0.4
wait 1
tap-at 320 140
until-screen SaladChooseLayer 10
wait 1.5
wait 2.6
drag kiwi 600 900 0.5
wait 0.4
drag-to kiwi limit 0.6
wait 0.7
drag-to lettuce limit 0.6
wait 0.7
drag-to cucumber limit 0.6
wait 1.2
tap btn_next
wait 1.2
until-screen SaladCutFruitLayer 6
wait 4
)";
}

}  // namespace host
