/*
 * Supplies a fixed play-through of the game as plain text, one command to a line, for a script
 * runner to carry out in order. It holds no state and does no parsing; the single function hands
 * back the text. The steps depend on each other: each dish begins from the choosing screen that
 * the previous one returned to, and the until-screen lines tie the steps to named screens, so
 * removing or reordering a step can leave the later ones on the wrong screen.
 */
#include "autoplay_script.h"

namespace host {

// The whole game, as a child would play it: the juice, the sandwich and the salad (whole
// ingredients, so it goes by the bowl drop), then the meal tray decorated and eaten. Each dish's
// steps are those of its own end-to-end scripts; the tour ends on the eaten meal tray.
const char* autoplayScript() {
  // The raw literal keeps line breaks and trailing spaces as they are and has static storage, so
  // callers must not free it. The text starts right after the bracket, so it has no blank first
  // line. Commands aim at named items or at fixed points, and the latter depend on the screen
  // layout. The long tap-at runs are grids that sweep the food: the sandwich gets 16 columns by 20
  // rows, 34 apart; the salad 15 by 9, and the tray 21 by 17, these two with a pause after each
  // row.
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
wait 4.2
drag-to blueberry limit 0.6
wait 0.7
drag-to broccoli limit 0.6
wait 0.7
drag-to grape limit 0.6
wait 1.2
tap btn_next
until-screen SaladTouchFallLayer 10
wait 1.5
tap foodContainer
wait 1.8
tap foodContainer
wait 1.8
tap foodContainer
wait 4.5
wait 1.5
tap foodContainer
wait 1.8
tap foodContainer
wait 1.8
tap foodContainer
wait 4.5
wait 1.5
tap foodContainer
wait 1.8
tap foodContainer
wait 1.8
tap foodContainer
wait 4.5
until-screen SaladAddIngredients 10
until-screen SaladAddIngredients 10
wait 2.2
wait 6.5
drag-to oil limit 0.6
wait 0.6
tap oil
wait 1
wait 5.5
drag-to salt limit 0.6
wait 0.6
tap salt
wait 4
drag-to garlic limit 0.6
wait 0.6
tap garlic
wait 3
drag-to basil limit 0.6
wait 0.6
tap basil
wait 3
wait 2
wait 1
tap lenmon
wait 0.3
wait 2.5
drag papper 200 700 6
wait 0.2
wait 1.5
drag spoon1 260 520 8.5
wait 0.5
wait 3
until-screen SaladEatLayer 20
wait 0.3
wait 1.2
tap-at 70 300
tap-at 104 300
tap-at 138 300
tap-at 172 300
tap-at 206 300
tap-at 240 300
tap-at 274 300
tap-at 308 300
tap-at 342 300
tap-at 376 300
tap-at 410 300
tap-at 444 300
tap-at 478 300
tap-at 512 300
tap-at 546 300
wait 0.5
tap-at 70 332
tap-at 104 332
tap-at 138 332
tap-at 172 332
tap-at 206 332
tap-at 240 332
tap-at 274 332
tap-at 308 332
tap-at 342 332
tap-at 376 332
tap-at 410 332
tap-at 444 332
tap-at 478 332
tap-at 512 332
tap-at 546 332
wait 0.5
tap-at 70 364
tap-at 104 364
tap-at 138 364
tap-at 172 364
tap-at 206 364
tap-at 240 364
tap-at 274 364
tap-at 308 364
tap-at 342 364
tap-at 376 364
tap-at 410 364
tap-at 444 364
tap-at 478 364
tap-at 512 364
tap-at 546 364
wait 0.5
tap-at 70 396
tap-at 104 396
tap-at 138 396
tap-at 172 396
tap-at 206 396
tap-at 240 396
tap-at 274 396
tap-at 308 396
tap-at 342 396
tap-at 376 396
tap-at 410 396
tap-at 444 396
tap-at 478 396
tap-at 512 396
tap-at 546 396
wait 0.5
tap-at 70 428
tap-at 104 428
tap-at 138 428
tap-at 172 428
tap-at 206 428
tap-at 240 428
tap-at 274 428
tap-at 308 428
tap-at 342 428
tap-at 376 428
tap-at 410 428
tap-at 444 428
tap-at 478 428
tap-at 512 428
tap-at 546 428
wait 0.5
tap-at 70 460
tap-at 104 460
tap-at 138 460
tap-at 172 460
tap-at 206 460
tap-at 240 460
tap-at 274 460
tap-at 308 460
tap-at 342 460
tap-at 376 460
tap-at 410 460
tap-at 444 460
tap-at 478 460
tap-at 512 460
tap-at 546 460
wait 0.5
tap-at 70 492
tap-at 104 492
tap-at 138 492
tap-at 172 492
tap-at 206 492
tap-at 240 492
tap-at 274 492
tap-at 308 492
tap-at 342 492
tap-at 376 492
tap-at 410 492
tap-at 444 492
tap-at 478 492
tap-at 512 492
tap-at 546 492
wait 0.5
tap-at 70 524
tap-at 104 524
tap-at 138 524
tap-at 172 524
tap-at 206 524
tap-at 240 524
tap-at 274 524
tap-at 308 524
tap-at 342 524
tap-at 376 524
tap-at 410 524
tap-at 444 524
tap-at 478 524
tap-at 512 524
tap-at 546 524
wait 0.5
tap-at 70 556
tap-at 104 556
tap-at 138 556
tap-at 172 556
tap-at 206 556
tap-at 240 556
tap-at 274 556
tap-at 308 556
tap-at 342 556
tap-at 376 556
tap-at 410 556
tap-at 444 556
tap-at 478 556
tap-at 512 556
tap-at 546 556
wait 0.5
wait 1.5
wait 1
tap btn_next
until-screen DecorationLayer 15
wait 3.6
tap plate
wait 1.2
tap-at 476 231
wait 1.3
tap extras
wait 1.2
tap-at 218 231
wait 1.3
tap btn_next
until-screen EatLayer 20
wait 0.3
wait 1.5
tap-at 70 335
tap-at 96 335
tap-at 122 335
tap-at 148 335
tap-at 174 335
tap-at 200 335
tap-at 226 335
tap-at 252 335
tap-at 278 335
tap-at 304 335
tap-at 330 335
tap-at 356 335
tap-at 382 335
tap-at 408 335
tap-at 434 335
tap-at 460 335
tap-at 486 335
tap-at 512 335
tap-at 538 335
tap-at 564 335
tap-at 590 335
wait 0.5
tap-at 70 357
tap-at 96 357
tap-at 122 357
tap-at 148 357
tap-at 174 357
tap-at 200 357
tap-at 226 357
tap-at 252 357
tap-at 278 357
tap-at 304 357
tap-at 330 357
tap-at 356 357
tap-at 382 357
tap-at 408 357
tap-at 434 357
tap-at 460 357
tap-at 486 357
tap-at 512 357
tap-at 538 357
tap-at 564 357
tap-at 590 357
wait 0.5
tap-at 70 379
tap-at 96 379
tap-at 122 379
tap-at 148 379
tap-at 174 379
tap-at 200 379
tap-at 226 379
tap-at 252 379
tap-at 278 379
tap-at 304 379
tap-at 330 379
tap-at 356 379
tap-at 382 379
tap-at 408 379
tap-at 434 379
tap-at 460 379
tap-at 486 379
tap-at 512 379
tap-at 538 379
tap-at 564 379
tap-at 590 379
wait 0.5
tap-at 70 401
tap-at 96 401
tap-at 122 401
tap-at 148 401
tap-at 174 401
tap-at 200 401
tap-at 226 401
tap-at 252 401
tap-at 278 401
tap-at 304 401
tap-at 330 401
tap-at 356 401
tap-at 382 401
tap-at 408 401
tap-at 434 401
tap-at 460 401
tap-at 486 401
tap-at 512 401
tap-at 538 401
tap-at 564 401
tap-at 590 401
wait 0.5
tap-at 70 423
tap-at 96 423
tap-at 122 423
tap-at 148 423
tap-at 174 423
tap-at 200 423
tap-at 226 423
tap-at 252 423
tap-at 278 423
tap-at 304 423
tap-at 330 423
tap-at 356 423
tap-at 382 423
tap-at 408 423
tap-at 434 423
tap-at 460 423
tap-at 486 423
tap-at 512 423
tap-at 538 423
tap-at 564 423
tap-at 590 423
wait 0.5
tap-at 70 445
tap-at 96 445
tap-at 122 445
tap-at 148 445
tap-at 174 445
tap-at 200 445
tap-at 226 445
tap-at 252 445
tap-at 278 445
tap-at 304 445
tap-at 330 445
tap-at 356 445
tap-at 382 445
tap-at 408 445
tap-at 434 445
tap-at 460 445
tap-at 486 445
tap-at 512 445
tap-at 538 445
tap-at 564 445
tap-at 590 445
wait 0.5
tap-at 70 467
tap-at 96 467
tap-at 122 467
tap-at 148 467
tap-at 174 467
tap-at 200 467
tap-at 226 467
tap-at 252 467
tap-at 278 467
tap-at 304 467
tap-at 330 467
tap-at 356 467
tap-at 382 467
tap-at 408 467
tap-at 434 467
tap-at 460 467
tap-at 486 467
tap-at 512 467
tap-at 538 467
tap-at 564 467
tap-at 590 467
wait 0.5
tap-at 70 489
tap-at 96 489
tap-at 122 489
tap-at 148 489
tap-at 174 489
tap-at 200 489
tap-at 226 489
tap-at 252 489
tap-at 278 489
tap-at 304 489
tap-at 330 489
tap-at 356 489
tap-at 382 489
tap-at 408 489
tap-at 434 489
tap-at 460 489
tap-at 486 489
tap-at 512 489
tap-at 538 489
tap-at 564 489
tap-at 590 489
wait 0.5
tap-at 70 511
tap-at 96 511
tap-at 122 511
tap-at 148 511
tap-at 174 511
tap-at 200 511
tap-at 226 511
tap-at 252 511
tap-at 278 511
tap-at 304 511
tap-at 330 511
tap-at 356 511
tap-at 382 511
tap-at 408 511
tap-at 434 511
tap-at 460 511
tap-at 486 511
tap-at 512 511
tap-at 538 511
tap-at 564 511
tap-at 590 511
wait 0.5
tap-at 70 533
tap-at 96 533
tap-at 122 533
tap-at 148 533
tap-at 174 533
tap-at 200 533
tap-at 226 533
tap-at 252 533
tap-at 278 533
tap-at 304 533
tap-at 330 533
tap-at 356 533
tap-at 382 533
tap-at 408 533
tap-at 434 533
tap-at 460 533
tap-at 486 533
tap-at 512 533
tap-at 538 533
tap-at 564 533
tap-at 590 533
wait 0.5
tap-at 70 555
tap-at 96 555
tap-at 122 555
tap-at 148 555
tap-at 174 555
tap-at 200 555
tap-at 226 555
tap-at 252 555
tap-at 278 555
tap-at 304 555
tap-at 330 555
tap-at 356 555
tap-at 382 555
tap-at 408 555
tap-at 434 555
tap-at 460 555
tap-at 486 555
tap-at 512 555
tap-at 538 555
tap-at 564 555
tap-at 590 555
wait 0.5
tap-at 70 577
tap-at 96 577
tap-at 122 577
tap-at 148 577
tap-at 174 577
tap-at 200 577
tap-at 226 577
tap-at 252 577
tap-at 278 577
tap-at 304 577
tap-at 330 577
tap-at 356 577
tap-at 382 577
tap-at 408 577
tap-at 434 577
tap-at 460 577
tap-at 486 577
tap-at 512 577
tap-at 538 577
tap-at 564 577
tap-at 590 577
wait 0.5
tap-at 70 599
tap-at 96 599
tap-at 122 599
tap-at 148 599
tap-at 174 599
tap-at 200 599
tap-at 226 599
tap-at 252 599
tap-at 278 599
tap-at 304 599
tap-at 330 599
tap-at 356 599
tap-at 382 599
tap-at 408 599
tap-at 434 599
tap-at 460 599
tap-at 486 599
tap-at 512 599
tap-at 538 599
tap-at 564 599
tap-at 590 599
wait 0.5
tap-at 70 621
tap-at 96 621
tap-at 122 621
tap-at 148 621
tap-at 174 621
tap-at 200 621
tap-at 226 621
tap-at 252 621
tap-at 278 621
tap-at 304 621
tap-at 330 621
tap-at 356 621
tap-at 382 621
tap-at 408 621
tap-at 434 621
tap-at 460 621
tap-at 486 621
tap-at 512 621
tap-at 538 621
tap-at 564 621
tap-at 590 621
wait 0.5
tap-at 70 643
tap-at 96 643
tap-at 122 643
tap-at 148 643
tap-at 174 643
tap-at 200 643
tap-at 226 643
tap-at 252 643
tap-at 278 643
tap-at 304 643
tap-at 330 643
tap-at 356 643
tap-at 382 643
tap-at 408 643
tap-at 434 643
tap-at 460 643
tap-at 486 643
tap-at 512 643
tap-at 538 643
tap-at 564 643
tap-at 590 643
wait 0.5
tap-at 70 665
tap-at 96 665
tap-at 122 665
tap-at 148 665
tap-at 174 665
tap-at 200 665
tap-at 226 665
tap-at 252 665
tap-at 278 665
tap-at 304 665
tap-at 330 665
tap-at 356 665
tap-at 382 665
tap-at 408 665
tap-at 434 665
tap-at 460 665
tap-at 486 665
tap-at 512 665
tap-at 538 665
tap-at 564 665
tap-at 590 665
wait 0.5
tap-at 70 687
tap-at 96 687
tap-at 122 687
tap-at 148 687
tap-at 174 687
tap-at 200 687
tap-at 226 687
tap-at 252 687
tap-at 278 687
tap-at 304 687
tap-at 330 687
tap-at 356 687
tap-at 382 687
tap-at 408 687
tap-at 434 687
tap-at 460 687
tap-at 486 687
tap-at 512 687
tap-at 538 687
tap-at 564 687
tap-at 590 687
wait 0.5
wait 1
hold toucNode 8
wait 1.5
wait 2
)";
}

}  // namespace host
