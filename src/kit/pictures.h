// Decoded pictures, cached by file and decoded ahead on worker threads.
//
// A file is decoded once per kit: the game loads some pictures in every frame it shows them, and a
// decode costs a third of a frame. Whether a load succeeds is settled on the game thread from the
// file's name and its first and last bytes, never from how far the workers have got, so a run gives
// the same handles, pixels and warnings whatever the timing.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kit/surface.h"

namespace tsumiki::kit {

struct Picture;

class PictureCache {
 public:
  PictureCache(std::filesystem::path root, bool decodeAhead);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture a game name stands for, its decode under way; nothing when the file is missing,
  // unreadable or not a whole PNG or JPEG (with one warning on stderr per name).
  std::shared_ptr<Picture> Find(std::string_view gameName);
  // The decoded pixels, waiting for them if need be; nothing when the decode failed (warned once).
  std::shared_ptr<Surface> Wait(Picture& picture);

  // Stops the workers; pictures not decoded yet are decoded by Wait on the caller's thread.
  void Stop();

 private:
  void Work();
  void ListAhead();
  std::shared_ptr<Picture> Entry(const std::filesystem::path& file);
  void Decode(Picture& picture, std::unique_lock<std::mutex>& lock);

  std::filesystem::path root_;
  std::unordered_map<std::string, std::shared_ptr<Picture>> byName_;  // game thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable decoded_;
  std::unordered_map<std::string, std::shared_ptr<Picture>> byFile_;
  std::deque<std::shared_ptr<Picture>> queue_;
  std::size_t aheadBytes_ = 0;
  bool listAhead_ = false;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// Decodes a PNG or JPEG file; nothing (and error says why) when it cannot.
std::shared_ptr<Surface> DecodePictureFile(const std::filesystem::path& file, std::string& error);

// Checks that the bytes at both ends of a file make a whole PNG or JPEG; error says why not.
bool LooksLikeWholePicture(const std::filesystem::path& file, std::string& error);

}  // namespace tsumiki::kit
