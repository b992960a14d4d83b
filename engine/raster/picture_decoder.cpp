/*
 * Decodes picture files on a few detached threads, so the caller later collects a ready image. A
 * job sits in a map by path and, until something begins it, also in one of two deques, urgent or
 * later; one mutex guards all three and the job states. Workers pop a job, decode it unlocked,
 * then mark it done and wake waiters. Collecting or dropping a path removes its map entry, so the
 * same path can then be started afresh.
 */
#include "raster/picture_decoder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kDecodeThreads = false;
#else
constexpr bool kDecodeThreads = true;
#endif

PictureDecoder& PictureDecoder::get() {
  static PictureDecoder* d = new PictureDecoder();  // workers live as long as the process
  return *d;
}

PictureDecoder::PictureDecoder() {
  if (!kDecodeThreads) return;
  // A few: the main loop goes on meanwhile, and drawing has threads of its own.
  unsigned cores = std::thread::hardware_concurrency();
  // The core count may be reported as 0, which gives 1 worker; 3 cores give 2, and 8 give the cap
  // of 4.
  workers_ = int(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u));
  for (int i = 0; i < workers_; ++i) std::thread([this] { loop(); }).detach();
}

void PictureDecoder::decode(Job& job) {
  std::ifstream in(job.path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PictureLogging quiet(false);  // a failure is told by the thread that takes it
  // A file that failed to open has its fail bit set, so it is marked not ok without trying to
  // decode.
  job.ok = in.good() || in.eof() ? job.image.decode(bytes.data(), bytes.size()) : false;
}

void PictureDecoder::start(const std::string& fullPath, bool soon) {
  if (workers_ == 0 || fullPath.empty()) return;
  std::lock_guard<std::mutex> lock(m_);
  auto it = jobs_.find(fullPath);
  if (it != jobs_.end()) {
    std::shared_ptr<Job> job = it->second;
    // The job must leave its old deque before the flag flips, because unqueue() picks the deque by
    // that flag.
    if (soon && !job->soon && job->state == Job::State::Queued)
      unqueue(job), job->soon = true, queue_.push_back(job);
    return;
  }
  auto job = std::make_shared<Job>();
  job->path = fullPath;
  job->soon = soon;
  jobs_[fullPath] = job;
  (soon ? queue_ : later_).push_back(job);
  work_.notify_one();
}

void PictureDecoder::unqueue(const std::shared_ptr<Job>& job) {
  std::deque<std::shared_ptr<Job>>& q = job->soon ? queue_ : later_;
  // The job must still be Queued and the lock held: erasing at end() is undefined if the job is
  // not found.
  q.erase(std::find(q.begin(), q.end(), job));
}

bool PictureDecoder::take(const std::string& fullPath, Image& out) {
  std::shared_ptr<Job> job;
  {
    std::unique_lock<std::mutex> lock(m_);
    auto it = jobs_.find(fullPath);
    if (it == jobs_.end()) return false;
    job = it->second;
    jobs_.erase(it);
    if (job->state == Job::State::Queued) {
      // No worker has begun it: decoding it here is quicker than waiting for one.
      unqueue(job);
      job->state = Job::State::Running;
      // The job is now in neither the map nor a deque, so no other thread can reach it while it
      // decodes unlocked.
      lock.unlock();
      decode(*job);
      job->state = Job::State::Done;
    } else {
      // All jobs share this condition variable, so a wake-up may be for another one; the predicate
      // checks this job.
      done_.wait(lock, [&] { return job->state == Job::State::Done; });
    }
  }
  if (!job->ok) return false;
  out = std::move(job->image);
  return true;
}

void PictureDecoder::drop(const std::string& fullPath) {
  std::lock_guard<std::mutex> lock(m_);
  auto it = jobs_.find(fullPath);
  if (it == jobs_.end()) return;
  if (it->second->state == Job::State::Queued) unqueue(it->second);
  jobs_.erase(it);  // a running one finishes into nothing
}

std::vector<std::pair<std::string, Image>> PictureDecoder::takeFinished() {
  std::vector<std::pair<std::string, Image>> out;
  std::lock_guard<std::mutex> lock(m_);
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if (it->second->state != Job::State::Done) {
      ++it;
      continue;
    }
    // Failed jobs are removed too, but leave no pair in the result.
    if (it->second->ok) out.emplace_back(it->first, std::move(it->second->image));
    it = jobs_.erase(it);
  }
  return out;
}

bool PictureDecoder::started(const std::string& fullPath) const {
  std::lock_guard<std::mutex> lock(m_);
  return jobs_.count(fullPath) > 0;
}

void PictureDecoder::loop() {
  std::unique_lock<std::mutex> lock(m_);
  for (;;) {
    work_.wait(lock, [&] { return !queue_.empty() || !later_.empty(); });
    std::deque<std::shared_ptr<Job>>& q = queue_.empty() ? later_ : queue_;
    // This own reference keeps the job alive if its map entry is erased during decoding.
    std::shared_ptr<Job> job = q.front();
    q.pop_front();
    job->state = Job::State::Running;
    lock.unlock();
    decode(*job);
    lock.lock();
    // Set under the lock, so a thread that sees Done also sees the finished image.
    job->state = Job::State::Done;
    done_.notify_all();
  }
}

}  // namespace eng
