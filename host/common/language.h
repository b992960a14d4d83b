#pragma once
// The game's language: --language, else (in a window or a page) the player's environment.
#include <string>

namespace host {

// Where a language's compiled catalog lies among the resources.
std::string catalogPath(const std::string& tag);

// Loads the catalog of the first language of the player's that the game has and returns its tag;
// "" keeps the English of the sources. Headless runs follow only `chosen`, so a test machine's
// locale never changes what a script sees.
std::string applyLanguage(const std::string& chosen, bool fromEnvironment, const std::string& resourceRoot);

// Puts each resource search path's "locale/TAG/" before it, so a picture with a word in it is found
// in the player's language first. Called once the game has set its search paths.
void localizeSearchPaths(const std::string& tag);

}  // namespace host
