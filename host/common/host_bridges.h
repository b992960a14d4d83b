#pragma once
// The host side of the game's three platform bridges (adverts, system functions, permissions):
// method tables answered by name and signature, and the answers delivered back through the game's
// native entry points on the main loop (queued, then handed over by update() before each frame).
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/ptr.h"
#include "host_options.h"
#include "platform/host_object.h"
#include "trace.h"

namespace host {

// A mail the game asks for: subject and body (translated) and the picture to attach.
struct Mail {
  std::string subject, body, attachment;
};
// How a host opens a web page and hands out a mail; true when it did.
using PageOpener = std::function<bool(const std::string& url)>;
using MailSender = std::function<bool(const Mail& mail)>;

// Starts an external program with its arguments as a list (never through a shell).
using Spawner = std::function<bool(const std::vector<std::string>& argv)>;
bool spawnDetached(const std::vector<std::string>& argv);
// The desktop's programs for both (xdg-open, xdg-email), started by `spawn`.
PageOpener xdgPageOpener(Spawner spawn);
MailSender xdgMailSender(Spawner spawn);

// A host object whose methods are a table keyed by name and signature; every call is traced.
class TableHostObject : public eng::HostObject {
 public:
  using Method = std::function<eng::HostValue(const std::vector<eng::HostValue>&)>;
  static TableHostObject* create(TraceSink trace);  // autoreleased
  bool init(TraceSink trace);

  void add(const std::string& name, const std::string& signature, Method m);
  bool hasMethod(const std::string& name, const std::string& signature) const override;
  eng::HostValue call(const std::string& name, const std::string& signature,
                      const std::vector<eng::HostValue>& args) override;

 private:
  TraceSink trace_;
  std::map<std::pair<std::string, std::string>, Method> methods_;
};

struct BridgeSettings {
  AdsMode ads = AdsMode::None;
  std::string externalStorage;  // what getSdCardPath answers
  PageOpener openPage;          // empty: web pages are only traced
  MailSender sendMail;          // empty: mail is only traced
  TraceSink trace;              // empty: nothing traced
};

class HostBridges {
 public:
  static constexpr float kDemoCardSeconds = 2.0f;
  static constexpr int kCrossPromo = 2, kInterstitial = 4, kBanner = 8, kRect = 16;

  explicit HostBridges(BridgeSettings settings);
  ~HostBridges();

  // Registers the three host objects with the game (before its launch call-in, as a platform would).
  void registerWithGame();
  void unregisterFromGame();

  // Delivers queued answers and runs the demo advert's clock; call once per frame, before the frame.
  void update(float dt);

  void setExternalStorage(const std::string& path) { settings_.externalStorage = path; }

  // The application's open-URL hook.
  bool openUrl(const std::string& url);

  bool isCardShowing() const { return cardKind_ != 0; }
  int cardKind() const { return cardKind_; }
  float cardTimeLeft() const { return cardLeft_; }

  eng::HostObject* adsHost() const { return ads_.get(); }
  eng::HostObject* systemHost() const { return system_.get(); }
  eng::HostObject* permissionHost() const { return permission_.get(); }

 private:
  void buildAds();
  void buildSystem();
  void buildPermission();
  bool showAds(int kind);
  void later(std::function<void()> f) { queue_.push_back(std::move(f)); }
  void trace(const std::string& line) const {
    if (settings_.trace) settings_.trace(line);
  }

  BridgeSettings settings_;
  eng::Ptr<TableHostObject> ads_, system_, permission_;
  std::deque<std::function<void()>> queue_;
  std::map<int, bool> autoShow_;
  int cardKind_ = 0;
  float cardLeft_ = 0;
  bool registered_ = false;
};

}  // namespace host
