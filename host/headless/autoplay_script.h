#pragma once
// The built-in script of --autoplay: the player's road through the game, as far as it goes.
namespace host {
const char* autoplayScript();
}
