/*
 * Records findings and examines the pictures a game folder needs. CheckPicture resolves a name,
 * looks at the file, decodes it and measures it, and stops at the first stage that fails, so a
 * picture yields at most one finding. Findings go through Report into the game's warning list,
 * which Reported searches by file. CheckGamePictures sends the table of built-in names down the
 * same path.
 */
#include "checker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/file_names.h"
#include "kit/files.h"

namespace tsumiki::check {
namespace {

// With exact set the size must match; without it, width and height are the least allowed. The
// shape text explains the rule in the finding.
struct PictureNeeds {
  int width = 0;  // 0: any size
  int height = 0;
  bool exact = false;
  const char* shape = "";
};

PictureNeeds NeedsOf(PictureUse use) {
  switch (use) {
    case PictureUse::Tile:
      return {40, 40, true, "a tile covers one cell of 40 x 40 pixels"};
    case PictureUse::SpriteSheet:
      return {120, 160, false, "a sprite sheet holds 3 x 4 frames of 40 x 40 pixels, 120 x 160 in all"};
    case PictureUse::EffectSheet:
      return {840, 120, false, "an effect sheet holds 7 frames of 120 x 120 pixels side by side, 840 x 120"};
    // Falls through to the default needs, whose width of 0 makes CheckPicture skip the size test.
    case PictureUse::Any:
      break;
  }
  return {};
}

// The pictures the game itself names, whatever its data files say.
struct GamePicture {
  const char* name;
  PictureUse use;
  const char* role;
};

constexpr GamePicture kGamePictures[] = {
    {kHeroSpriteFile, PictureUse::SpriteSheet, "the hero's sprite sheet"},
    {kDialogueWindowPicture, PictureUse::Any, "the dialogue window"},
    {kChoiceUpPicture, PictureUse::Any, "the frame of a menu's top option"},
    {kChoiceCenterPicture, PictureUse::Any, "the frame of a menu's middle options"},
    {kChoiceDownPicture, PictureUse::Any, "the frame of a menu's bottom option"},
    {kChoiceCursorPicture, PictureUse::Any, "the menu cursor"},
    {kBattleBackgroundPicture, PictureUse::Any, "the battle background"},
    {kStatusWindowPicture, PictureUse::Any, "the battle's status window"},
    {kStepPictures[0], PictureUse::Any, "the battle board's block of height 1"},
    {kStepPictures[1], PictureUse::Any, "the battle board's block of height 2"},
    {kStepPictures[2], PictureUse::Any, "the battle board's block of height 3"},
    {kPointerPictures[0], PictureUse::Any, "the movement range marker at height 0"},
    {kPointerPictures[1], PictureUse::Any, "the movement range marker at height 1"},
    {kPointerPictures[2], PictureUse::Any, "the movement range marker at height 2"},
    {kPointerPictures[3], PictureUse::Any, "the movement range marker at height 3"},
    {kSparksPicture, PictureUse::Any, "the sparks of the versus screen"},
    {kRainPicture, PictureUse::Any, "the rain of the lost-battle banner"},
    {kWinPicture, PictureUse::Any, "the won-battle banner"},
    {kAllClearPicture, PictureUse::Any, "the all-clear picture"},
};

}  // namespace

void Checker::Report(std::string_view file, Place at, std::string_view what, std::string_view expected) {
  game.warnings.Warn(file, at.line, at.column, what, expected);
}

bool Checker::Reported(std::string_view file) const {
  for (const Diagnostic& d : game.warnings.All())
    if (d.file == file) return true;
  return false;
}

void Checker::CheckPicture(const std::string& picture, std::string_view namedIn, Place at, PictureUse use,
                           std::string_view role) {
  // Marked before the first test, so that a faulty picture is reported just once too. The first
  // caller's use decides the size rule applied to it.
  if (!picturesChecked.insert(picture).second) return;
  // A picture the game names by itself is its own file; one named by a data file is told by name.
  const std::string subject = namedIn == picture ? std::string("the picture") : "the picture " + picture;
  ResolvedName resolved = ResolveGameName(game.kit.Root(), picture);
  if (resolved.status == FileStatus::OutsideFolder) {
    Report(namedIn, at, subject + ": " + resolved.link + " is a link that leads outside the game folder",
           role);
    return;
  }
  if (resolved.status != FileStatus::Ok) {
    Report(namedIn, at, subject + " does not exist", role);
    return;
  }
  // Looked at beneath the game folder, as the game opens it: a link out of it is no picture.
  int entry = OpenBeneath(game.kit.Root(), resolved.relative, O_PATH);
  struct stat st {};
  // entry is a descriptor or a negative error code, so fstat must run only when it is not
  // negative. An O_PATH descriptor is enough for fstat, and a directory fails S_ISREG.
  bool regular = entry >= 0 && ::fstat(entry, &st) == 0 && S_ISREG(st.st_mode);
  if (entry >= 0) ::close(entry);
  // This failure leaves regular false as well, so it must be told apart before the general message
  // below.
  if (entry == -EXDEV) {
    Report(namedIn, at, subject + " is a link that leads outside the game folder", role);
    return;
  }
  if (!regular) {
    Report(namedIn, at, subject + " is not a file", role);
    return;
  }
  int image = game.kit.LoadImageFile(picture, 0);
  if (image == -1) {
    Report(namedIn, at, subject + " cannot be read as a PNG or JPEG file", role);
    return;
  }
  // There is no return between here and ReleaseImage, so the image is given back whether or not
  // its size fits.
  PictureNeeds needs = NeedsOf(use);
  int width = 0;
  int height = 0;
  if (needs.width > 0 && game.kit.ImageSize(image, width, height)) {
    // A sprite sheet of 120 x 200 passes, as 120 x 160 is the least; a tile of 41 x 40 fails, as
    // it must match exactly.
    bool fits = needs.exact ? width == needs.width && height == needs.height
                            : width >= needs.width && height >= needs.height;
    if (!fits) {
      Report(namedIn, at,
             subject + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels",
             std::string(role) + ": " + needs.shape);
    }
  }
  game.kit.ReleaseImage(image, 0);
}

// The name is passed as the naming file too, which makes CheckPicture write "the picture" instead
// of repeating it. RunChecks calls this after the checks of the data files, so a picture already
// named there is not looked at again.
void CheckGamePictures(Checker& checker) {
  for (const GamePicture& picture : kGamePictures)
    checker.CheckPicture(picture.name, picture.name, {}, picture.use,
                         std::string(picture.role) + ", which the game itself loads");
}

}  // namespace tsumiki::check
