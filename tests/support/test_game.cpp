/*
 * Gives tests a throwaway folder of game files and a game running on it without a window. Both
 * write paths, for raw or encoded bytes and for pictures, turn the game's own file name into a
 * path under that folder and create missing parent folders first. Failures throw, so a broken
 * fixture stops a test at once. The game side starts the kit before it builds the game, and takes
 * its keys from one shared list.
 */
#include "support/test_game.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <stdexcept>

#include "kit/sjis.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Empty parts are dropped, so a leading separator cannot make the result absolute, which would
// replace the folder it is joined to: "\data\\city1.txt" gives data/city1.txt.
fs::path GameNameToPath(std::string_view gameName) {
  fs::path path;
  std::string part;
  for (char c : gameName) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) path /= part;
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) path /= part;
  return path;
}

}  // namespace

TempGameFolder::TempGameFolder() {
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() /
                         ("tsumiki-test-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    std::error_code ec;
    // False also when the name already exists, so another process's folder is never adopted; the
    // next attempt draws a new number.
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary game folder");
}

TempGameFolder::~TempGameFolder() {
  std::error_code ec;
  // Entries cannot be removed from a folder without write permission, so the owner's rights come
  // back first. Errors go to ec because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

fs::path TempGameFolder::FilePath(std::string_view gameName) const {
  return path_ / GameNameToPath(gameName);
}

void TempGameFolder::WriteBytes(std::string_view gameName, std::string_view bytes) const {
  fs::path file = FilePath(gameName);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void TempGameFolder::WriteText(std::string_view gameName, std::string_view utf8Text) const {
  std::optional<std::string> sjis = EncodeSjis(utf8Text);
  if (!sjis) throw std::runtime_error("text has no Shift-JIS form: " + std::string(utf8Text));
  WriteBytes(gameName, *sjis);
}

void TempGameFolder::WritePicture(std::string_view gameName, int width, int height,
                                  std::uint32_t argb) const {
  fs::path file = FilePath(gameName);
  fs::create_directories(file.parent_path());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
  std::string name(gameName);
  // Chosen from the final name, since the file being written ends in .part.
  bool jpeg = name.size() >= 4 && name.substr(name.size() - 4) == ".jpg";
  // Written under another name and renamed into place: a kit already running on the folder
  // decodes its pictures ahead on its own threads, and must never find this one half written.
  fs::path part = file;
  part += ".part";
  bool ok = jpeg ? WriteJpeg(part, width, height, pixels, 95) : WritePng(part, width, height, pixels);
  if (!ok) throw std::runtime_error("cannot write picture " + file.string());
  fs::rename(part, file);
}

HeadlessGame::HeadlessGame(const fs::path& folder) {
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  // Reads held at each call, so a change made between frames counts from the next call.
  options.input = [this](int) {
    FrameInput input;
    input.heldKeys = held;
    return input;
  };
  kit = std::make_unique<Kit>(std::move(options));
  if (kit->PlatformInit() < 0) throw std::runtime_error("headless kit did not start");
  game = std::make_unique<Game>(*kit);
}

void HeadlessGame::ReadKeys() {
  // Must come before current is cleared: a key newly held reads 0 then 1, and 1 then 1 on the next
  // call.
  std::copy(std::begin(game->keys.current), std::end(game->keys.current), std::begin(game->keys.previous));
  std::fill(std::begin(game->keys.current), std::end(game->keys.current), 0);
  for (int key : held)
    if (key >= 0 && key < kKeyCount) game->keys.current[key] = 1;
}

}  // namespace tsumiki::testing
