// scene_compiler SOURCE.json OUTPUT.csb [--name SHOWN_NAME]
// Fails (exit 1) with one line "NAME: /where: what" when the source is not a valid scene.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenefile/scene_schema.h"

namespace {

int fail(const std::string& name, const std::string& what) {
  std::cerr << name << ": " << what << "\n";
  return 1;
}

int compile(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::cerr << "usage: scene_compiler SOURCE.json OUTPUT.csb [--name SHOWN_NAME]\n";
    return 2;
  }
  std::string source = argv[1], output = argv[2];
  std::string name = argc == 5 && std::string(argv[3]) == "--name" ? argv[4] : source;

  std::ifstream in(source, std::ios::binary);
  if (!in) return fail(name, "cannot be read");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The message carries the line and column.
    std::string what = e.what();
    auto at = what.find("] ");
    return fail(name, at == std::string::npos ? what : what.substr(at + 2));
  }
  eng::SchemaError error;
  if (!eng::validateScene(doc, error)) return fail(name, error.where + ": " + error.what);

  std::vector<uint8_t> bytes = nlohmann::json::to_cbor(doc);
  // Written beside the target first, so a failed write never leaves a half file behind.
  std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return fail(output, "cannot be written");
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) return fail(output, "cannot be written");
  return 0;
}

}  // namespace

// A failure the compiler did not foresee (out of memory, a JSON value of a type the schema let
// through) still fails the build with a message, not an abort.
int main(int argc, char** argv) {
  try {
    return compile(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "scene_compiler: " << e.what() << "\n";
    return 1;
  }
}
