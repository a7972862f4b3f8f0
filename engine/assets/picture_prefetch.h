// PicturePrefetch: decodes pictures on worker threads ahead of their first use, so that start-up
// decodes while the main thread does what only it can do (the window and the GL context).
//
// Each decode also finds the picture's cover and alpha bits (SpriteCover, AlphaMask).
//
// The workers first run a plan (a function listing the files, called on a worker) and then decode
// the files, largest first. They only read files into plain images and log nothing: the main
// thread takes a result with Take() and reports a problem as if it had decoded the file itself,
// so a missing or broken picture is still reported when its sprite is drawn. Take() waits for a
// file being decoded, decodes a file still queued at once on the calling thread, and returns
// nothing for a file the plan did not list (the caller decodes it as usual). Decoding gives the
// same pixels on any thread, so runs stay deterministic.
//
// Without threads (platform_threads.h) nothing is decoded ahead: the first Take() makes the plan
// and each Take() of a listed file decodes it there, with the same results.
//
// Results not taken are dropped with the object; its destructor stops the workers after the
// decodes in progress. Take(), Add(), Discard() and the destructor belong to one thread (the main
// thread).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/sprite_cover.h"
#include "engine/core/image.h"

namespace orv {

class PicturePrefetch {
 public:
  using Plan = std::function<std::vector<std::filesystem::path>()>;
  struct Result {
    bool ok = false;
    Image image;
    std::string error;  // why the file could not be decoded, when !ok
    // Found from the pixels beside the decode, so the first frame need not scan them: the
    // picture's cover, and its alpha bits for the covers of the rects of an atlas.
    std::shared_ptr<const SpriteCover> cover;
    std::shared_ptr<const AlphaMask> mask;
  };

  PicturePrefetch(Plan plan, int threads);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // The decoded file, once; nothing when the plan did not list it (or it was taken before).
  std::optional<Result> Take(const std::filesystem::path& file);
  // Decodes `file` too, on a worker of its own: a picture found to be needed after the plan
  // (chosen by code, not named by the scene). Nothing when it is listed already.
  void Add(const std::filesystem::path& file);
  // Frees `pixels` on a worker: a large buffer given back costs the main thread an unmap.
  void Discard(std::vector<std::uint8_t> pixels);
  // Workers for a start-up prefetch on this machine: a few, leaving a core to the main thread.
  static int DefaultThreads();

 private:
  enum class State { Queued, Decoding, Done };
  struct Entry {
    State state = State::Queued;
    Result result;
  };
  static Result Decode(const std::filesystem::path& file);
  static std::string Key(const std::filesystem::path& file);
  void MakePlan(std::unique_lock<std::mutex>& lock);  // with the lock held; unlocks meanwhile
  void Work();
  void FreeDiscarded();
  bool NextQueued(std::string& key);  // with the lock held

  Plan plan_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool planStarted_ = false;
  bool planned_ = false;
  bool stopping_ = false;
  std::map<std::string, Entry> entries_;
  std::vector<std::string> order_;  // the keys, in decoding order
  std::size_t next_ = 0;            // the first entry of order_ that may still be queued
  std::vector<std::thread> workers_;
  std::vector<std::vector<std::uint8_t>> discarded_;  // pixels a worker is to free
  bool freeing_ = false;                              // a worker frees discarded_
};

// The picture files the first frames of the scene at `scene` (a resource path under `root`) are
// likely to draw: the sprites its objects active in the file name in a component field of their
// own (a list's entries are alternatives, shown later if at all), and `extra` sprite paths, each
// mapped to the file a sprite would decode on a screen whose longer side is `screenLongSide` (the
// atlas it lives in, or its larger drawing). A hint for PicturePrefetch: a wrong guess only costs
// a decode, or one on the main thread.
std::vector<std::filesystem::path> ScenePictureFiles(const std::filesystem::path& root,
                                                     const std::string& scene,
                                                     const std::vector<std::string>& extra,
                                                     int screenLongSide);

}  // namespace orv
