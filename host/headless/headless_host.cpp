/*
 * Plays a script against the game without a window and returns the exit code. The steps are loaded
 * and parsed first, so a bad script ends the run before the game starts. Then the runner is
 * attached to the log and audio hooks, the session starts, and the runner plays the steps frame by
 * frame. Attaching comes before the start so that the trace also catches what the launch logs and
 * plays.
 */
#include "headless_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game_session.h"
#include "headless_runner.h"
#include "host_paths.h"
#include "render/frame_renderer.h"
#include "script.h"

namespace host {

namespace {
// Parses into a list of its own, so a file with an error adds nothing to steps. The source set on
// a step lets a later failure name the right file, as line numbers start anew in each one.
bool parseInto(const std::string& text, const std::string& name, std::vector<Step>& steps) {
  ScriptError error;
  std::vector<Step> parsed;
  if (!parseScript(text, parsed, error)) {
    std::fprintf(stderr, "%s:%d: syntax error: %s\n", name.c_str(), error.line, error.message.c_str());
    return false;
  }
  for (Step& step : parsed) step.source = name, steps.push_back(std::move(step));
  return true;
}

// The tour: every tour/*.script of the resources, in the order of their names, played as one.
bool loadTour(const HostOptions& options, std::vector<Step>& steps) {
  namespace fs = std::filesystem;
  fs::path folder = fs::path(resolveResourceRoot(options.resources)) / "tour";
  std::vector<fs::path> files;
  std::error_code ec;
  // With the error code nothing is thrown here; a missing folder leaves the list empty and ends in
  // the message below.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".script") files.push_back(it->path());
  if (files.empty()) {
    std::fprintf(stderr, "zorvik: no tour scripts in %s\n", folder.string().c_str());
    return false;
  }
  // Directory order is unspecified, so this sort fixes the playing order. Names compare as text,
  // which puts 10 before 2.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string text;
    std::string name = "tour/" + file.filename().string();
    if (!readWholeFile(file.string(), text)) {
      std::fprintf(stderr, "zorvik: cannot read %s\n", name.c_str());
      return false;
    }
    if (!parseInto(text, name, steps)) return false;
  }
  return true;
}

// With neither a tour nor a script the text stays empty, and the run then lasts for quitAfter.
bool loadSteps(const HostOptions& options, std::vector<Step>& steps, std::string& name) {
  std::string text;
  if (options.autoplay) {
    name = "autoplay";
    return loadTour(options, steps);
  } else if (!options.script.empty()) {
    name = options.script == "-" ? "stdin" : options.script;
    if (!readWholeFile(options.script, text)) {
      std::fprintf(stderr, "zorvik: cannot read script %s\n", name.c_str());
      return false;
    }
  }
  ScriptError error;
  if (!parseScript(text, steps, error)) {
    std::fprintf(stderr, "%s:%d: syntax error: %s\n", name.c_str(), error.line, error.message.c_str());
    return false;
  }
  return true;
}
}  // namespace

int runHeadless(const HostOptions& options) {
  std::vector<Step> steps;
  std::string scriptName;
  if (options.script.empty() && !options.autoplay && options.quitAfter < 0) {
    std::fprintf(stderr, "zorvik: --headless needs --script FILE, --autoplay or --quit-after SECONDS\n");
    return 2;
  }
  if (!loadSteps(options, steps, scriptName)) return 2;

  TraceSink trace = fileTraceSink(stdout);
  BridgeSettings settings;
  settings.ads = options.ads;
  settings.trace = trace;  // no openers: web pages and mail are traced, never opened
  HostBridges bridges(settings);
  HeadlessRunner runner(options, bridges, trace);
  runner.setAutoplay(options.autoplay);
  runner.attach();
  eng::FrameRenderer::get().setFrameSize(options.deviceWidth, options.deviceHeight);
  eng::FrameRenderer::get().setThreads(options.threads);

  GameSession session(options, bridges);
  std::string error;
  if (!session.start(error)) {
    std::fprintf(stderr, "zorvik: %s\n", error.c_str());
    // The runner's destructor detaches the hooks on this early return.
    return session.isOptionError() ? 2 : 1;
  }
  // The album stays inside the run's writable folder: a test never touches the user's pictures.
  bridges.setExternalStorage(session.writableFolder() + "pictures/");
  runner.beforeFrame = [&session] { session.beforeFrame(); };
  int status = runner.run(steps, scriptName);
  // The time limit is used for a run without steps; a script sets its own length.
  if (status == 0 && steps.empty() && options.quitAfter >= 0) runner.advanceSeconds(options.quitAfter);
  if (options.frameStats)
    for (const std::string& line : runner.frameStats().report(options.deviceHeight)) trace(line);
  // Stopped before detaching, so that what the game logs while closing still reaches the trace.
  session.stop();
  runner.detach();
  return status;
}

}  // namespace host
