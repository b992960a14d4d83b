// The picture compiler: builds every picture of the recipe files, or the contact sheet.
//   zorvik_artc build --svg DIR --emoji ICONS.json --out DIR [--jobs N] RECIPE...
//   zorvik_artc contact --root DIR --out FILE.png RECIPE...
//   zorvik_artc list RECIPE...            (every path the recipes make, one a line)
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "builder.h"
#include "contact_sheet.h"
#include "png_io.h"
#include "recipe.h"

namespace {

struct Args {
  std::string command;
  std::map<std::string, std::string> options;
  std::vector<std::string> files;
};

// A word starting with "--" takes the word after it as its value, whatever that word looks like,
// so "build --jobs 4 a.txt" gives options["jobs"] = "4" and files = {"a.txt"}. A repeated option
// keeps its last value.
Args parse(int argc, char** argv) {
  Args a;
  if (argc > 1) a.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string s = argv[i];
    if (s.rfind("--", 0) == 0 && i + 1 < argc)
      a.options[s.substr(2)] = argv[++i];
    else
      a.files.push_back(s);
  }
  return a;
}

// Keeps the recipes' order. A sheet stands for two files, so "ui/a.plist" yields itself and
// "ui/a.png"; with picturesOnly, sheets are left out altogether.
std::vector<std::string> outputs(const std::vector<art::Recipe>& recipes, bool picturesOnly) {
  std::vector<std::string> out;
  for (const auto& r : recipes) {
    if (!r.sheet)
      out.push_back(r.output);
    else if (!picturesOnly)
      out.push_back(r.output), out.push_back(r.output.substr(0, r.output.rfind('.')) + ".png");
  }
  return out;
}

// Recipes are read before the command is looked at, so a malformed recipe stops every command.
// Required options are fetched with at(), whose std::out_of_range main() turns into the
// missing-option message.
int run(const Args& a) {
  std::vector<art::Recipe> recipes = art::readRecipes(a.files);
  if (a.command == "list") {
    for (const auto& p : outputs(recipes, false)) std::printf("%s\n", p.c_str());
    return 0;
  }
  if (a.command == "build") {
    int jobs =
        a.options.count("jobs") ? std::stoi(a.options.at("jobs")) : int(std::thread::hardware_concurrency());
    // The recipes are moved into the builder, so the count printed below has to come from
    // builder.recipes().
    art::Builder builder(std::move(recipes), a.options.at("svg"), a.options.at("emoji"));
    int written = builder.buildAll(a.options.at("out"), jobs);
    std::printf("art: %zu pictures, %d written\n", builder.recipes().size(), written);
    return 0;
  }
  if (a.command == "contact") {
    art::Canvas sheet = art::makeContactSheet(a.options.at("root"), outputs(recipes, true), 10);
    art::writeIfChanged(a.options.at("out"), art::encodePng(sheet));
    std::printf("contact sheet: %s\n", a.options.at("out").c_str());
    return 0;
  }
  std::fprintf(stderr, "usage: zorvik_artc build|contact|list [options] RECIPE...\n");
  return 2;
}

}  // namespace

// std::out_of_range derives from std::exception, so its handler must stay first or the option hint
// would never be printed. Both handlers fall through to exit code 1, while run() gives 0 for
// success and 2 for an unknown command.
int main(int argc, char** argv) {
  try {
    return run(parse(argc, argv));
  } catch (const std::out_of_range&) {
    std::fprintf(stderr, "zorvik_artc: missing option (see the usage at the top of tools/art/main.cpp)\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorvik_artc: error: %s\n", e.what());
  }
  return 1;
}
