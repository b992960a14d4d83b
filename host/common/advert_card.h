#pragma once
// The --ads demo advert as the desktop window shows it: a full-screen card that says it stands for
// an advert and counts down the seconds until the game comes back.
#include <string>

#include "raster/image.h"

namespace host {

// The whole seconds the card still shows, as its countdown reads: 2, 1, then 0 at the very end.
int advertSecondsShown(float secondsLeft);

// Paints the card over all of `frame` for `secondsLeft` of `totalSeconds`. The texts use the
// TrueType font at `fontPath`; without a readable font the card is drawn without them.
void paintAdvertCard(eng::Image& frame, float secondsLeft, float totalSeconds, const std::string& fontPath);

}  // namespace host
