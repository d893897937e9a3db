// Test helpers: a temporary game folder and a headless game on it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "records/game.h"

namespace tsumiki::testing {

// A fresh folder under the system's temporary folder, removed with the object.
class TempGameFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Writes a file by its game name ("data\city1.txt"), creating its folders. The text is UTF-8
  // and is stored as Shift-JIS, as the game's data files are.
  void WriteText(std::string_view gameName, std::string_view utf8Text) const;
  // Writes the bytes exactly as given.
  void WriteBytes(std::string_view gameName, std::string_view bytes) const;
  // Writes a picture of one colour (0xAARRGGBB) as PNG, or as JPEG when the name ends in .jpg.
  void WritePicture(std::string_view gameName, int width, int height, std::uint32_t argb) const;
  std::filesystem::path FilePath(std::string_view gameName) const;

 private:
  std::filesystem::path path_;
};

// A headless kit on a folder, started, and a game on it. The kit lives as long as the game.
struct HeadlessGame {
  explicit HeadlessGame(const std::filesystem::path& folder);
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
  // The keys held in the frames the tests run; see SetHeld.
  std::vector<int> held;
  void SetHeld(std::initializer_list<int> keys) { held.assign(keys); }
  // Copies this frame's keys into the game's arrays as the frame loop does (previous, then current).
  void ReadKeys();
};

}  // namespace tsumiki::testing
