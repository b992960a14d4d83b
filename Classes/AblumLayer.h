#pragma once
// The photo overlay of the eating screens. For now only its share texts, which the launch sets.
#include <string>

class AblumLayer {
 public:
  // The share mail's subject (also the album folder's name) and body; empty until launch.
  static std::string mailTitle;
  static std::string mailcontent;
};
