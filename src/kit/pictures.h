// Decoded pictures, cached by file, held within a memory budget, and decoded ahead on worker threads.
//
// A file is decoded once while it stays in the budget: the game loads some pictures in every frame
// it shows them, and a decode costs a third of a frame. Whether a load succeeds is settled on the
// game thread from the file's bytes and header, never from how far the workers have got, so a run
// gives the same handles, pixels and warnings whatever the timing.
//
// The decoded pictures together stay within a budget (256 MB unless the kit is told otherwise):
// past it, the pictures drawn least recently are let go and decoded again when next drawn. Only
// pictures the game names are decoded ahead, and only while the budget has room for them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kit/surface.h"

namespace tsumiki {
class GameRoot;
}

namespace tsumiki::kit {

struct Picture;

// Picture files larger than this are refused unread: a 4096 x 4096 picture takes far less.
constexpr std::size_t kMaxPictureFileBytes = 64u << 20;
constexpr std::size_t kDefaultPictureBudgetBytes = 256u << 20;
constexpr int kAllRows = 1 << 30;

class PictureCache {
 public:
  // The root outlives the cache.
  PictureCache(const GameRoot& root, bool decodeAhead, std::size_t budgetBytes = kDefaultPictureBudgetBytes);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture a game name stands for, its decode under way when the cache decodes ahead (else
  // it waits for its first draw); nothing when the file is missing,
  // unreadable, not a PNG or JPEG, or claims too large a size (with one warning on stderr per name).
  std::shared_ptr<Picture> Find(std::string_view gameName);
  // Find, and a decode on a worker ahead of the first draw, when the cache decodes ahead.
  void Preload(std::string_view gameName);
  // The decoded pixels, decoding or waiting for them if need be; nothing when the decode failed
  // (warned once). Only the first `rows` rows are sure to be decoded: a draw of the top frame of
  // a tall sheet waits for no more. `opaque`: for a draw that shows the picture's colours with
  // the alpha left out. Marks the picture as drawn now, and lets go of the least recently drawn
  // others while the budget is exceeded. The caller lets go of the surface before the next frame.
  std::shared_ptr<Surface> Acquire(Picture& picture, int rows = kAllRows, bool opaque = false);
  // The first `rows` rows decoded now, on the caller's thread, as Acquire would decode them (a
  // worker's decode under way is taken over), so that a draw of them that must not wait finds them
  // ready. It counts as a draw for the budget; a failed decode is warned of at the first draw
  // only. False when the decode failed.
  bool DecodeNow(Picture& picture, int rows, bool opaque);
  // The first `rows` rows decoded over `frames` calls of DecodeDue (one at each frame's end), for a
  // draw that comes no sooner; the call that ends the frame that asks is not one of them, that
  // frame drawing what it needs first. When the cache decodes ahead a worker starts on them at once,
  // before what is queued; each DecodeDue decodes on the caller's thread whatever is missing of
  // an even share of the rows that were missing at the start, so that every row is there after
  // the last call and no frame spends long on them. What is due goes by calls, never by time: a
  // cache without workers decodes the same rows in the same frames every run. Counts as a draw for
  // the budget whenever it decodes; a failed decode is warned of at the first draw only. A new
  // plan for a picture replaces the one before; one over no frames decodes now.
  void DecodeWithin(Picture& picture, int rows, bool opaque, int frames);
  // One frame of the plans of DecodeWithin.
  void DecodeDue();
  // The frame's work is done: where the workers share the game thread's only core, they are woken
  // here for what was queued during the frame, and not at once.
  void WakeWorkers();
  // Lets go of the pixels of a picture loaded by this name, and of its decode under way, until it
  // is next drawn; false when the name was never loaded or did not load.
  bool Forget(std::string_view gameName);
  // The size its header gives, which a decode that succeeds has.
  void Size(const Picture& picture, int& width, int& height) const;

  // Decoded bytes held now, and the rows of a picture decoded and held, for the tests.
  std::size_t HeldBytes();
  int RowsDecoded(Picture& picture);

  // Stops the workers; pictures not decoded yet are decoded by Acquire on the caller's thread.
  void Stop();

 private:
  void Work();
  std::shared_ptr<Picture> Entry(const std::string& relative);
  // Queues a picture first, under the lock: it is to be drawn before what was queued earlier.
  // True when a worker is to be woken for it now.
  bool Enqueue(std::shared_ptr<Picture> picture);
  std::shared_ptr<Surface> DecodeRows(Picture& picture, int rows, bool opaque,
                                      std::unique_lock<std::mutex>& lock);
  void Decode(Picture& picture, int until, bool worker, std::unique_lock<std::mutex>& lock);
  void Settle(Picture& picture, std::string error);
  void Release(Picture& picture);
  void Trim(const Picture& keep, std::size_t room);

  // A decode spread over frames (DecodeWithin).
  struct Plan {
    std::shared_ptr<Picture> picture;
    int from = 0;  // rows decoded when it was made
    int rows = 0;
    bool opaque = false;
    int frames = 0;  // the calls of DecodeDue it is spread over
    int calls = -1;  // made so far, the one that ends the frame that made it not counted
  };

  const GameRoot& root_;
  bool decodeAhead_ = false;
  std::size_t budgetBytes_;
  std::unordered_map<std::string, std::shared_ptr<Picture>> byName_;  // game thread only
  std::uint64_t useClock_ = 0;                                        // game thread only
  std::vector<Plan> plans_;                                           // game thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable decoded_;
  std::unordered_map<std::string, std::shared_ptr<Picture>> byFile_;
  std::deque<std::shared_ptr<Picture>> queue_;
  std::size_t heldBytes_ = 0;  // decoded pictures held, and what the decodes under way will hold
  bool stopping_ = false;
  bool shareCore_ = false;  // one core for the process: workers are woken at the frame's end
  bool wakeDue_ = false;
  std::vector<std::thread> workers_;
};

// Decodes the bytes of a PNG or JPEG file; nothing (and error says why) when it cannot. The size
// is read from the header and refused past kMaxPicturePixels before any pixel is allocated, and the
// decoded picture has exactly the header's size.
std::shared_ptr<Surface> DecodePicture(std::string_view bytes, std::string& error);

// The CRC-32 that PNG chunks carry (that of zlib and of gzip), of `count` bytes from `data`.
std::uint32_t Crc32(const unsigned char* data, std::size_t count);

// Checks that the bytes at both ends of a file make a whole PNG or JPEG; error says why not.
bool LooksLikeWholePicture(std::string_view bytes, std::string& error);

}  // namespace tsumiki::kit
