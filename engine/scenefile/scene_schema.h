#pragma once
// Checks a scene document against our schema. Used by the asset compiler (the build fails) and by
// the loader (the file is refused), so the tree builder can trust what it reads.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace eng {

struct SchemaError {
  std::string where;  // the place, e.g. "root.children[2].type"
  std::string what;
};

// True when valid; otherwise the first error.
bool validateScene(const nlohmann::json& doc, SchemaError& error);

}  // namespace eng
