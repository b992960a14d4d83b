#pragma once
// Pictures decoded on worker threads ahead of their use, so a screen that is being made does
// not decode its pictures one after the other inside one frame. The decoded picture is taken on
// the main loop (TextureCache::load), which makes the texture; nothing else leaves the workers.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "raster/image.h"

namespace eng {

class PictureDecoder {
 public:
  static PictureDecoder& get();

  // Starts decoding the file at `fullPath` (an absolute path) unless it is on its way already.
  // `soon` false: only when no picture asked for soon waits (pictures wanted some screens later);
  // asked for soon afterwards, it moves up.
  void start(const std::string& fullPath, bool soon = true);
  // The decoded picture of a started file: waits for a worker that has begun it, or decodes it
  // here if none has. False when it was not started or could not be read or decoded (nothing is
  // logged: the caller loads it the usual way, which says what is wrong).
  bool take(const std::string& fullPath, Image& out);
  // Forgets a started file (its picture is no longer wanted, or the file changes).
  void drop(const std::string& fullPath);
  // Takes every picture already decoded and not yet taken: (path, picture) pairs.
  std::vector<std::pair<std::string, Image>> takeFinished();
  bool started(const std::string& fullPath) const;
  // Workers that decode: 0 where there are no threads (start() then does nothing).
  int workers() const { return workers_; }

 private:
  PictureDecoder();
  struct Job {
    std::string path;
    enum class State { Queued, Running, Done } state = State::Queued;
    Image image;
    bool ok = false;
    bool soon = true;
  };
  static void decode(Job& job);
  void loop();

  mutable std::mutex m_;
  std::condition_variable work_, done_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  std::deque<std::shared_ptr<Job>> queue_, later_;  // asked for soon, and later
  void unqueue(const std::shared_ptr<Job>& job);
  int workers_ = 0;
};

}  // namespace eng
