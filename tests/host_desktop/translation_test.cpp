// The player's texts in other languages: catalogs read safely, texts looked up (numbers too), the
// language taken from the environment as gettext programs take it, every shipped catalog holding
// every text of the scenes and the code, and the widgets showing the translation.
#include "text/translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "built_game_files.h"
#include "engine_world.h"
#include "language.h"
#include "text/label.h"
#include "ui/button.h"
#include "ui/text_widget.h"

namespace fs = std::filesystem;

namespace {

std::string resources() {
  const char* r = std::getenv("ZORVIK_RESOURCES");
  return r ? std::string(r) + "/" : "";
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> catalog(const std::string& lang) {
  return readFile(resources() + host::catalogPath(lang));
}

// The languages the game ships: one po/LANG.po each.
std::vector<std::string> shippedLanguages() {
  std::vector<std::string> langs;
  for (const auto& e : fs::directory_iterator(fs::path(ZORVIK_SOURCE_DIR) / "po"))
    if (e.path().extension() == ".po") langs.push_back(e.path().stem().string());
  return langs;
}

// Every text the player sees: the "text" and "title" of every scene node, and every N_("...") of
// the game's code.
std::map<std::string, std::string> playerTexts() {
  std::map<std::string, std::string> texts;  // text → where it comes from
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j,
                                                                            const std::string& file) {
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        if ((it.key() == "text" || it.key() == "title") && it->is_string()) {
          if (!it->get<std::string>().empty()) texts.emplace(it->get<std::string>(), file);
        } else {
          walk(*it, file);
        }
      }
    } else if (j.is_array()) {
      for (const auto& v : j) walk(v, file);
    }
  };
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZORVIK_SOURCE_DIR) / "assets/scenes")) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    walk(nlohmann::json::parse(in), e.path().filename().string());
  }
  const std::regex marked(R"re(N_\("((?:[^"\\]|\\.)*)"\))re");
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ZORVIK_SOURCE_DIR) / "Classes")) {
    if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
    std::ifstream in(e.path());
    std::stringstream code;
    code << in.rdbuf();
    std::string s = code.str();
    for (std::sregex_iterator m(s.begin(), s.end(), marked), end; m != end; ++m)
      texts.emplace(std::regex_replace((*m)[1].str(), std::regex(R"(\\(.))"), "$1"),
                    e.path().filename().string());
  }
  // The words drawn into the pictures po/pictures.txt names, as their art recipes write them.
  std::ifstream list(fs::path(ZORVIK_SOURCE_DIR) / "po/pictures.txt");
  std::set<std::string> worded;
  for (std::string line; std::getline(list, line);)
    if (!line.empty() && line[0] != '#') worded.insert(line);
  for (const auto& e : fs::directory_iterator(fs::path(ZORVIK_SOURCE_DIR) / "assets/art/pictures")) {
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      std::string picture = line.substr(0, line.find(" = "));
      if (worded.erase(picture) && std::regex_search(line, m, std::regex("text=([^& ]+)")))
        texts.emplace(m[1], picture);
    }
  }
  EXPECT_TRUE(worded.empty()) << "pictures.txt names pictures no recipe draws";
  return texts;
}

using Translation = world::EngineWorldTest;  // the shared reset forgets the loaded catalog

TEST_F(Translation, EveryCatalogHoldsEveryTextAndNothingStale) {
  auto texts = playerTexts();
  // The scenes and the code both give texts: an extraction that finds neither is broken.
  ASSERT_TRUE(texts.count("Pick a fruit!"));
  ASSERT_TRUE(texts.count("How much is %d × %d?"));
  ASSERT_TRUE(texts.count("Yummy!"));
  auto langs = shippedLanguages();
  EXPECT_EQ(std::set<std::string>(langs.begin(), langs.end()),
            (std::set<std::string>{"de", "en", "es", "fr", "pt_BR"}));
  auto& tr = eng::Translator::get();
  for (const std::string& lang : langs) {
    SCOPED_TRACE(lang);
    auto bytes = catalog(lang);
    ASSERT_TRUE(tr.loadCatalog(bytes.data(), bytes.size()));
    for (const auto& [text, from] : texts)
      EXPECT_TRUE(tr.find(text)) << "'" << text << "' of " << from << " missing";
    EXPECT_EQ(tr.size(), texts.size()) << "the catalog holds texts the game no longer shows";
  }
}

TEST_F(Translation, LooksUpTextsAndNumbers) {
  auto bytes = catalog("fr");
  auto& tr = eng::Translator::get();
  ASSERT_TRUE(tr.loadCatalog(bytes.data(), bytes.size()));
  struct Case {
    const char* english;
    const char* shown;
  } cases[] = {
      {"Pick a fruit!", "Choisis un fruit\u00a0!"},
      {"How much is 7 × 12?", "Combien font 7 × 12\u00a0?"},  // numbers back where %d stands
      {"How much is 7 × 12", "How much is 7 × 12"},           // no such text: left as it is
      {"42", "42"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::tr(c.english), c.shown) << c.english;
}

// A broken or truncated file is no catalog and leaves the one loaded alone.
TEST_F(Translation, RejectsBrokenCatalogs) {
  auto good = catalog("de");
  auto& tr = eng::Translator::get();
  ASSERT_TRUE(tr.loadCatalog(good.data(), good.size()));
  size_t loaded = tr.size();
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> badOffset = good;
  badOffset[12] = 0xff, badOffset[13] = 0xff, badOffset[14] = 0xff, badOffset[15] = 0x7f;  // original table
  std::vector<uint8_t> notMo(64, 'x');
  for (const auto* bytes : {&truncated, &badOffset, &notMo}) {
    EXPECT_FALSE(tr.loadCatalog(bytes->data(), bytes->size()));
    EXPECT_EQ(tr.size(), loaded);
  }
  EXPECT_FALSE(tr.loadCatalog(nullptr, 0));
  EXPECT_EQ(eng::tr("Juice"), "Saft");
}

TEST_F(Translation, LanguageFromTheEnvironment) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    std::string chosen;
    Env env;
    std::vector<std::string> want;
  } cases[] = {
      {"LANG", "", {{"LANG", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
      {"LC_ALL before LANG", "", {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "fr_FR"}}, {"de_DE", "de"}},
      {"LC_MESSAGES before LANG", "", {{"LC_MESSAGES", "es_ES"}, {"LANG", "fr_FR"}}, {"es_ES", "es"}},
      {"LANGUAGE list first",
       "",
       {{"LANGUAGE", "pt_BR:de"}, {"LANG", "fr_FR.UTF-8"}},
       {"pt_BR", "pt", "de", "fr_FR", "fr"}},
      {"LANGUAGE ignored in the C locale", "", {{"LANGUAGE", "de"}, {"LANG", "C"}}, {}},
      {"modifier dropped", "", {{"LANG", "de_DE.UTF-8@euro"}}, {"de_DE", "de"}},
      {"--language wins", "pt-BR", {{"LANG", "fr_FR"}}, {"pt_BR", "pt"}},
      {"nothing set", "", {}, {}},
      {"never a path", "", {{"LANG", "../../etc"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto env = [&](const char* name) {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::string() : it->second;
    };
    EXPECT_EQ(eng::languageCandidates(c.chosen, env), c.want);
  }
}

// Picking from the shipped catalogs: the best language the game has, English when it has none.
TEST_F(Translation, ApplyLanguagePicksAShippedCatalog) {
  EXPECT_EQ(host::applyLanguage("pt_BR", false, resources()), "pt_BR");
  EXPECT_EQ(eng::tr("Juice"), "Suco");
  EXPECT_EQ(host::applyLanguage("fr_CA", false, resources()), "fr");
  EXPECT_EQ(host::applyLanguage("xx", false, resources()), "");
  EXPECT_EQ(eng::tr("Juice"), "Juice");
}

// --resources may name the folder relative to where the game was started.
TEST_F(Translation, ApplyLanguageTakesARelativeResourceFolder) {
  std::filesystem::path root = std::filesystem::absolute(resources());
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(root.parent_path().parent_path());
  std::string relative = root.parent_path().filename().string() + "/";
  EXPECT_EQ(host::applyLanguage("pt_BR", false, relative), "pt_BR");
  EXPECT_EQ(eng::tr("Juice"), "Suco");
  std::filesystem::current_path(here);
}

// A dialog's text is cut after its card's last line, which no picture check can tell from a
// whole text: every code text the dialogs show, in every language, wraps within the card's box
// (the scene's own size and font) without needing more lines than the box holds.
TEST_F(Translation, EveryDialogTextFitsItsCardWhole) {
  std::ifstream in(fs::path(ZORVIK_SOURCE_DIR) / "assets/scenes/popLayer/pop_yesno.csb.json");
  nlohmann::json box;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
    if (j.is_object() && j.value("name", "") == "pop_Text") box = j;
    if (j.is_object() || j.is_array())
      for (const auto& v : j) find(v);
  };
  find(nlohmann::json::parse(in));
  ASSERT_TRUE(box.is_object());
  const float width = box["size"][0], height = box["size"][1], fontSize = box["fontSize"];
  BuiltGameFiles files;
  auto& tr = eng::Translator::get();
  for (const std::string& lang : shippedLanguages()) {
    auto bytes = catalog(lang);
    ASSERT_TRUE(tr.loadCatalog(bytes.data(), bytes.size()));
    for (const auto& [text, from] : playerTexts()) {
      // The code's texts are the dialogs' (the mail's body goes to the mail, not to a card).
      if (from.find(".csb.json") != std::string::npos || from.find(".png") != std::string::npos ||
          from == "GameSettings.h")
        continue;
      eng::Label* label = eng::Label::create(tr.translate(text), box["font"], fontSize, eng::Size(width, 0));
      ASSERT_TRUE(label->hasFont());
      EXPECT_LE(label->getContentSize().height, height)
          << lang << ": '" << tr.translate(text) << "' needs " << label->lineCount() << " lines";
    }
  }
}

// The widgets show the translation and keep the English text, which code and scripts name.
TEST_F(Translation, WidgetsShowTheTranslation) {
  host::applyLanguage("es", false, resources());
  eng::TextWidget* text = eng::TextWidget::create("Pick a fruit!");
  EXPECT_EQ(text->getText(), "Pick a fruit!");
  EXPECT_EQ(text->getLabel()->getString(), "¡Elige una fruta!");
  text->setText("Loading...");
  EXPECT_EQ(text->getLabel()->getString(), "Cargando...");
  eng::Button* button = eng::Button::create("");
  button->setTitleText("Salad");
  EXPECT_EQ(button->getTitleText(), "Salad");
  EXPECT_EQ(button->getTitleLabel()->getString(), "Ensalada");
}

}  // namespace
