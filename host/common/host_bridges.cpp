/*
 * Answers the game's platform calls from three method tables and starts outside programs for web
 * pages and mail. The game calls a table by name and signature; the handler answers at once and
 * puts any later callback into queue_, which update() empties. The demo advert is just a kind and
 * a clock, started by showAds and ended by update(). Handlers capture the HostBridges object, so
 * the game must give the tables up before that object goes. The game's entry points are weak
 * symbols, so each is tested for null before it is called.
 */
#include "host_bridges.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "platform/file_utils.h"
#include "text/translation.h"

#if __has_include("common/systemfunction/NativeEntryPoints.h")
#include "common/systemfunction/NativeEntryPoints.h"
#endif

// Weak references: the host links and runs (with its bridges unregistered) while the game is
// still growing and has not defined every entry point yet.
void Java_com_common_ads_AdsManager_init(eng::HostObject* host) __attribute__((weak));
void Java_com_common_ads_AdsManager_onLoadedSuccess(int kind) __attribute__((weak));
void Java_com_common_ads_AdsManager_onLoadedFail(int kind) __attribute__((weak));
void Java_com_common_ads_AdsManager_onAdsOpened(int kind) __attribute__((weak));
void Java_com_common_ads_AdsManager_onAdsClosed(int kind) __attribute__((weak));
void Java_com_common_android_jni_ToviSystemFunction_nativeInit(eng::HostObject* host) __attribute__((weak));
void Java_com_common_android_permission_PermissionJNI_nativeInit(eng::HostObject* host) __attribute__((weak));
void Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(int requestCode, bool granted)
    __attribute__((weak));

namespace host {

namespace {

// A missing argument or one of another type counts as 0, so handlers read by position without
// checking the list. A 64-bit value is cut down to 32 bits.
int32_t intArg(const std::vector<eng::HostValue>& args, size_t i) {
  if (i >= args.size()) return 0;
  if (auto v = std::get_if<int32_t>(&args[i])) return *v;
  if (auto v = std::get_if<int64_t>(&args[i])) return int32_t(*v);
  return 0;
}

bool boolArg(const std::vector<eng::HostValue>& args, size_t i) {
  auto v = i < args.size() ? std::get_if<bool>(&args[i]) : nullptr;
  return v && *v;
}

std::string textArg(const std::vector<eng::HostValue>& args, size_t i) {
  auto v = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
  return v ? *v : std::string();
}

bool isFullScreen(int kind) { return kind == HostBridges::kCrossPromo || kind == HostBridges::kInterstitial; }

// An argument that starts with '-' would be read as an option by the desktop tools.
bool safeArgument(const std::string& text) { return !text.empty() && text[0] != '-'; }

// The entry is null while the game does not define that callback; the answer is then dropped.
void callAds(void (*entry)(int), int kind) {
  if (entry) entry(kind);
}

const eng::HostValue kVoid{};

}  // namespace

// True means the program was started, not that it has finished or succeeded. The caller waits
// until the exec has worked or failed, no longer, as the middle process exits at once.
bool spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> list;
  for (const auto& a : argv) list.push_back(const_cast<char*>(a.c_str()));
  list.push_back(nullptr);
  // The grandchild reports a failed exec through this pipe; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  // Double fork: the grandchild is adopted by init, so no zombie is left to reap.
  pid_t child = fork();
  if (child < 0) {
    close(report[0]), close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(list[0], list.data());
      int err = errno;
      (void)!write(report[1], &err, sizeof err);
      // _exit leaves without running exit handlers or flushing stdio buffers copied from the
      // parent, whose text would otherwise be written twice.
      _exit(127);
    }
    // The exit code carries the second fork's result, which the pipe cannot: with no grandchild,
    // nothing is written to it.
    _exit(grandchild < 0 ? 1 : 0);
  }
  // The parent must drop its own write end: while that stays open, the read below never sees end
  // of file and would hang after a successful exec.
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  // A full int is the errno of a failed exec. No bytes means the write end closed unwritten; the
  // exit status below then tells a started program from a failed second fork.
  if (n == ssize_t(sizeof err)) {
    ENG_LOGW("host: cannot run %s: %s (it comes with the desktop's xdg-utils)", list[0], std::strerror(err));
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

PageOpener xdgPageOpener(Spawner spawn) {
  return [spawn = std::move(spawn)](const std::string& url) { return spawn({"xdg-open", url}); };
}

MailSender xdgMailSender(Spawner spawn) {
  return [spawn = std::move(spawn)](const Mail& mail) {
    return spawn({"xdg-email", "--subject", mail.subject, "--body", mail.body, "--attach", mail.attachment});
  };
}

// --- TableHostObject ----------------------------------------------------------------------------

TableHostObject* TableHostObject::create(TraceSink trace) {
  return eng::createAutoreleased<TableHostObject>(std::move(trace));
}

bool TableHostObject::init(TraceSink trace) {
  trace_ = std::move(trace);
  return true;
}

void TableHostObject::add(const std::string& name, const std::string& signature, Method m) {
  methods_[{name, signature}] = std::move(m);
}

bool TableHostObject::hasMethod(const std::string& name, const std::string& signature) const {
  return methods_.count({name, signature}) > 0;
}

// The trace line is written before the lookup, so a call the table does not know still shows up
// there; it is answered with kVoid.
eng::HostValue TableHostObject::call(const std::string& name, const std::string& signature,
                                     const std::vector<eng::HostValue>& args) {
  if (trace_) trace_(hostCallLine(name, args));
  auto it = methods_.find({name, signature});
  return it == methods_.end() ? kVoid : it->second(args);
}

// --- HostBridges ----------------------------------------------------------------------------------

HostBridges::HostBridges(BridgeSettings settings) : settings_(std::move(settings)) {
  ads_ = eng::createAutoreleased<TableHostObject>(settings_.trace);
  system_ = eng::createAutoreleased<TableHostObject>(settings_.trace);
  permission_ = eng::createAutoreleased<TableHostObject>(settings_.trace);
  buildAds();
  buildSystem();
  buildPermission();
}

// The handlers hold this object's address, so the game must lose its pointers to the tables before
// the members are destroyed.
HostBridges::~HostBridges() { unregisterFromGame(); }

void HostBridges::buildAds() {
  const bool demo = settings_.ads == AdsMode::Demo;
  // Without adverts every request reports a failed load, so an advert gate finishes at once.
  ads_->add("preLoadAds", "(I)V", [this, demo](const auto& a) {
    // Read now, because the argument list is borrowed for this call while the callback runs later,
    // from update().
    int kind = intArg(a, 0);
    later([demo, kind] {
      callAds(
          demo ? Java_com_common_ads_AdsManager_onLoadedSuccess : Java_com_common_ads_AdsManager_onLoadedFail,
          kind);
    });
    return kVoid;
  });
  ads_->add("showAds", "(I)Z", [this](const auto& a) { return eng::HostValue(showAds(intArg(a, 0))); });
  ads_->add("setVisible", "(IZ)V", [](const auto&) { return kVoid; });
  ads_->add("isFullScreenShowing", "()Z", [this](const auto&) { return eng::HostValue(isCardShowing()); });
  // The choice is stored per kind and read back by isAutoShow, where a kind never set is false; it
  // starts no advert.
  ads_->add("setAutoShow", "(IZ)V", [this](const auto& a) {
    autoShow_[intArg(a, 0)] = boolArg(a, 1);
    return kVoid;
  });
  ads_->add("isAutoShow", "(I)Z", [this](const auto& a) {
    auto it = autoShow_.find(intArg(a, 0));
    return eng::HostValue(it != autoShow_.end() && it->second);
  });
  ads_->add("remove", "(I)V", [](const auto&) { return kVoid; });
  ads_->add("isPreloaded", "(I)Z", [demo](const auto&) { return eng::HostValue(demo); });
  ads_->add("setLayout", "(II)V", [](const auto&) { return kVoid; });
  ads_->add("destroy", "()V", [](const auto&) { return kVoid; });
}

// In demo mode kind 4 starts a 2 s card, queues onAdsOpened and returns true; asking for kind 2
// while it shows returns false and queues nothing. Kind 8 returns true with no callback. With
// adverts off the answer is false and onLoadedFail follows.
bool HostBridges::showAds(int kind) {
  if (settings_.ads != AdsMode::Demo) {
    later([kind] { callAds(Java_com_common_ads_AdsManager_onLoadedFail, kind); });
    return false;
  }
  if (!isFullScreen(kind)) return true;  // the demo has no banner strip; showing it "works"
  if (isCardShowing()) return false;
  cardKind_ = kind;
  cardLeft_ = kDemoCardSeconds;
  later([kind] { callAds(Java_com_common_ads_AdsManager_onAdsOpened, kind); });
  return true;
}

void HostBridges::buildSystem() {
  system_->add("cacheMoreGame", "()V", [](const auto&) { return kVoid; });
  system_->add("showMoreGame", "()V", [](const auto&) { return kVoid; });
  system_->add("listAssetFiles", "(Ljava/lang/String;)I", [](const auto& a) {
    return eng::HostValue(int32_t(eng::FileUtils::get().listFiles(textArg(a, 0)).size()));
  });
  // Reads the setting at call time, so a path given later through setExternalStorage takes effect.
  system_->add("getSdCardPath", "()Ljava/lang/String;",
               [this](const auto&) { return eng::HostValue(settings_.externalStorage); });
  // The desktop has no gallery to refresh; the player is told where the picture went instead
  // (headless, the trace line says it already).
  system_->add("refreshDCIM", "(Ljava/lang/String;)V", [this](const auto& a) {
    if (settings_.openPage) ENG_LOGI("album: picture saved to %s", textArg(a, 0).c_str());
    return kVoid;
  });
  system_->add("sendEmailAndFilePic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
               [this](const auto& a) {
                 std::string file = textArg(a, 2);
                 if (settings_.sendMail && safeArgument(file) &&
                     !settings_.sendMail({eng::tr(textArg(a, 0)), eng::tr(textArg(a, 1)), file})) {
                   ENG_LOGW("host: no mail was started for the share picture %s", file.c_str());
                 }
                 return kVoid;
               });
}

void HostBridges::buildPermission() {
  // Desktop users have nothing to grant: every request is granted on the next frame.
  permission_->add("requestRuntimePermissions", "(IJ)V", [this](const auto& a) {
    int code = intArg(a, 0);
    later([code] {
      if (Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted)
        Java_com_common_android_permission_PermissionJNI_nativeNotifyGranted(code, true);
    });
    return kVoid;
  });
}

void HostBridges::registerWithGame() {
  if (Java_com_common_ads_AdsManager_init) Java_com_common_ads_AdsManager_init(ads_.get());
  if (Java_com_common_android_jni_ToviSystemFunction_nativeInit)
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(system_.get());
  if (Java_com_common_android_permission_PermissionJNI_nativeInit)
    Java_com_common_android_permission_PermissionJNI_nativeInit(permission_.get());
  if (!Java_com_common_ads_AdsManager_init) ENG_LOGW("host: the game has no advert bridge yet");
  registered_ = true;
}

// A second call does nothing, which lets GameSession::stop() call this and the destructor call it
// again.
void HostBridges::unregisterFromGame() {
  if (!registered_) return;
  registered_ = false;
  if (Java_com_common_ads_AdsManager_init) Java_com_common_ads_AdsManager_init(nullptr);
  if (Java_com_common_android_jni_ToviSystemFunction_nativeInit)
    Java_com_common_android_jni_ToviSystemFunction_nativeInit(nullptr);
  if (Java_com_common_android_permission_PermissionJNI_nativeInit)
    Java_com_common_android_permission_PermissionJNI_nativeInit(nullptr);
}

// The clock runs before delivery, so onAdsClosed goes out in the same update that ends the card.
// In steps of 0.5 s a 2 s card counts 1.5, 1, 0.5, 0 and closes on the fourth. Even one step of 3
// s delivers onAdsOpened first, as it was queued first.
void HostBridges::update(float dt) {
  if (isCardShowing()) {
    cardLeft_ -= dt;
    if (cardLeft_ <= 0) {
      // Copied and cleared before the callback runs, so the game can ask for the next card from
      // within onAdsClosed.
      int kind = cardKind_;
      cardKind_ = 0, cardLeft_ = 0;
      later([kind] { callAds(Java_com_common_ads_AdsManager_onAdsClosed, kind); });
    }
  }
  // Answers queued while delivering wait for the next frame, as they would on a real device.
  std::deque<std::function<void()>> now;
  // The separate list also keeps the loop valid: a callback may call the tables and queue more,
  // and growing the deque being walked would break its iterators.
  now.swap(queue_);
  for (auto& f : now) f();
}

// Without a page opener the game is told the page opened. With one, false means the address was
// refused or the opener failed.
bool HostBridges::openUrl(const std::string& url) {
  trace(hostCallLine("openURL", {url}));
  if (!settings_.openPage) return true;  // headless: traced, never opened
  if (!safeArgument(url)) return false;
  if (settings_.openPage(url)) return true;
  ENG_LOGW("host: the web page %s was not opened", url.c_str());
  return false;
}

}  // namespace host
