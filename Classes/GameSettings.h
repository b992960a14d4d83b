#pragma once
#include "text/translation.h"
// Texts and names the game is configured with; change them here, not at the places that use them.

struct GameSettings {
  // The product title: the desktop window title, the share-mail subject and the album folder name.
  static constexpr const char* kProductTitle = "Zorvik";
  static constexpr const char* kWindowTitle = kProductTitle;
  // The body of the share mail: one sentence inviting a friend to play.
  static constexpr const char* kShareMailBody =
      N_("Let's play Zorvik together: come and cook a juice, a salad and a sandwich with me!");
  // The two resource search paths, in order: the compiled scene files, then everything else.
  static constexpr const char* kSceneSearchPath = "studio/";
  static constexpr const char* kAssetSearchPath = "android/";
  // The privacy page the home screen opens: a resource path (the page shipped with the game) or a
  // full address with a scheme.
  static constexpr const char* kPrivacyPage = "privacy/privacy.html";
  // The design area every screen is authored for.
  static constexpr float kDesignWidth = 640;
  static constexpr float kDesignHeight = 960;
};
