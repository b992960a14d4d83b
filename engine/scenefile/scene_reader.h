#pragma once
// Loads scene files (".csb": CBOR; or JSON text) into node trees with their timeline.
// A missing, truncated or malformed file gives no root and one log line naming the file and why.
#include <cstdint>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "core/node.h"
#include "scenefile/timeline.h"

namespace eng {

struct SceneFile {
  Ptr<Node> root;          // null when the file could not be loaded
  Ptr<Timeline> timeline;  // null when the file has none (or could not be loaded)
  std::string error;       // why root is null
};

class SceneReader {
 public:
  // The node that holds a design-area scene's props (top-level key "designArea": true).
  static constexpr const char* kDesignAreaName = "designArea";

  // By resource path (searched), e.g. "popLayer/pop_ok.csb". Files that start with '{' are read
  // as JSON text, everything else as CBOR.
  static SceneFile load(const std::string& path);
  static SceneFile loadFromBytes(const std::vector<uint8_t>& bytes, const std::string& nameForLog);
  static SceneFile loadFromJsonText(const std::string& text, const std::string& nameForLog);

  // Shorthand for the root alone (autoreleased, null on failure); use load() for the timeline too.
  static Node* createNode(const std::string& path);
};

}  // namespace eng
