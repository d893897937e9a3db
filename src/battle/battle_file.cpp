#include "battle/battle_file.h"

#include <array>
#include <cstdio>

#include "battle/movement.h"
#include "board/board.h"
#include "common/tokenizer.h"
#include "kit/files.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skill_list.h"
#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki {
namespace {

constexpr std::int32_t kHighestStep = 3;

// What a battle file gives before any of it reaches the game, so that a refused battle changes
// nothing but the warnings.
struct ParsedBattle {
  std::array<std::int32_t, kBoardCells> heights = {};
  std::int32_t enemyCount = 0;
  std::array<Combatant, kMaxSideSize> enemies;
};

std::string DescribeGridByte(int c) {
  if (c == ' ') return "a space";
  if (c == '\r') return "a carriage return without its line feed";
  if (c == '\t') return "a tab";
  if (c > ' ' && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(c & 0xFF));
  return std::string("the byte ") + hex;
}

// 100 cells one character at a time, row after row; line feeds are not cells. The file is read in
// text mode, so a CR LF pair is one line feed, and a lone CR is a cell like any other character.
bool ReadGrid(Tokenizer& in, std::array<std::int32_t, kBoardCells>& heights) {
  int cell = 0;
  // The three bytes of a byte-order mark are three cells: one warning says so for all of them.
  int markCells = 0;
  if (in.HasByteOrderMark()) {
    in.Warn(
        "the file starts with a UTF-8 byte-order mark: its three bytes are three cells of height 0 "
        "and shift the cells after them",
        "Shift-JIS text, saved without a byte-order mark");
    markCells = 3;
  }
  while (cell < kBoardCells) {
    int c = in.ReadChar();
    if (c < 0) {
      in.Fail("the height grid ends after " + std::to_string(cell) + " cells", "100 cells of digits");
      return false;
    }
    if (c == '\n') continue;
    std::int32_t value = 0;
    if (c >= '0' && c <= '9') {
      value = c - '0';
      if (value > kHighestStep) {
        in.Warn("height " + std::to_string(value) + " counts as 3", "a height of 0 to 3");
        value = kHighestStep;
      }
    } else if (cell >= markCells) {
      in.Warn(DescribeGridByte(c) + " in the height grid counts as height 0 and shifts the cells after it",
              "a digit 0 to 3");
    }
    heights[static_cast<std::size_t>(cell)] = value;
    ++cell;
  }
  return true;
}

// One enemy group; true when it was read at least through its nine attributes (a skill list cut
// short keeps the ids read). A group cut before that is no enemy to fight.
bool ReadEnemy(Game& game, Tokenizer& in, Combatant& enemy, SheetPlaces* places) {
  std::string baseName;
  if (!in.ReadWord(baseName, kNameBytes, "the image base name of an enemy")) return false;
  if (places != nullptr) RecordBaseName(in, baseName, *places);
  enemy.spriteImage = game.kit.LoadImageFile(SpritePictureName(baseName), 0);
  enemy.faceImage = game.kit.LoadImageFile(FacePictureName(baseName), 0);
  enemy.cutInImage = game.kit.LoadImageFile(CutInPictureName(baseName), 0);
  if (!in.ReadWord(enemy.name, kNameBytes, "the display name of an enemy")) return false;
  if (places != nullptr) places->name = {enemy.name, in.At()};
  enemy.nameFile = in.FileName();
  for (int i = 0; i < kAttributeCount; ++i) {
    if (!in.ReadInt(enemy.attributes[static_cast<std::size_t>(i)], "an attribute of an enemy")) return false;
    if (places != nullptr) RecordAttribute(in, i, enemy.attributes[static_cast<std::size_t>(i)], *places);
  }
  ReadSkillList(in, enemy.skills, places);
  return true;
}

void ReleaseCombatantImages(Game& game, Combatant& combatant) {
  for (int* image : {&combatant.spriteImage, &combatant.faceImage, &combatant.cutInImage}) {
    if (*image != 0) game.kit.ReleaseImage(*image, 0);
    // Cleared, so that a second release cannot free a handle the kit has since given to another picture.
    *image = 0;
  }
}

// The caller says what a refusal means where it stands (the game, or the checker at the line
// that queues the battle); without a place to put the reason, the loader says it itself.
bool Refuse(Game& game, std::string_view fileName, std::string_view why, BattleRefusal* refusal, int line = 0,
            int column = 0) {
  if (refusal != nullptr) {
    *refusal = BattleRefusal{std::string(why), line, column};
  } else {
    game.warnings.Warn(fileName, line, column, "the battle cannot be fought: " + std::string(why));
  }
  return false;
}

bool Refuse(Game& game, Tokenizer& in, std::string_view why, BattleRefusal* refusal) {
  return Refuse(game, in.FileName(), why, refusal, in.Line(), in.Column());
}

}  // namespace

std::string BattleFileName(std::int32_t battleNumber) {
  return "data\\battledata\\戦闘" + std::to_string(battleNumber) + ".txt";
}

bool LoadBattle(Game& game, std::int32_t battleNumber, BattleRefusal* refusal, BattlePlaces* places) {
  std::string fileName = BattleFileName(battleNumber);
  FileRead file = ReadGameFile(game.kit.Root(), fileName);
  if (file.status != FileStatus::Ok) {
    return Refuse(game, fileName, std::string("the file cannot be read: ") + FileProblem(file), refusal);
  }
  return LoadBattleFromBytes(game, battleNumber, file.bytes, fileName, refusal, places);
}

bool LoadBattleFromBytes(Game& game, std::int32_t battleNumber, std::string_view bytes,
                         std::string_view fileName, BattleRefusal* refusal, BattlePlaces* places) {
  Party& party = game.party;
  if (party.partyCount <= 0) return Refuse(game, fileName, "the party is empty", refusal);

  Tokenizer in(bytes, std::string(fileName), game.warnings, LineEnds::TextMode);
  ParsedBattle parsed;
  if (!ReadGrid(in, parsed.heights)) return Refuse(game, in, "the height grid is incomplete", refusal);

  std::int32_t listed = 0;
  if (!in.ReadInt(listed, "the number of enemies")) return Refuse(game, in, "no enemy is listed", refusal);
  if (listed <= 0) {
    in.Warn(std::to_string(listed) + " enemies", "1 to 5 enemies");
    return Refuse(game, in, "no enemy is listed", refusal);
  }
  if (listed > kMaxSideSize) {
    in.Warn(std::to_string(listed) + " enemies are more than a side holds; the first 5 are kept", "1 to 5");
    listed = kMaxSideSize;
  }
  for (std::int32_t j = 0; j < listed; ++j) {
    Combatant& enemy = parsed.enemies[static_cast<std::size_t>(j)];
    enemy.column = j;
    enemy.row = 0;
    SheetPlaces enemyPlaces;
    bool whole = ReadEnemy(game, in, enemy, places != nullptr ? &enemyPlaces : nullptr);
    if (places != nullptr && enemyPlaces.readBaseName) places->enemies.push_back(std::move(enemyPlaces));
    if (!whole) {
      ReleaseCombatantImages(game, enemy);
      break;
    }
    parsed.enemyCount = j + 1;
  }
  if (parsed.enemyCount < listed) {
    game.warnings.Warn(fileName, 0, 0,
                       "the file lists " + std::to_string(listed) + " enemies but holds " +
                           std::to_string(parsed.enemyCount) + " whole ones",
                       "an image base name, a display name and nine attributes for each enemy");
  }
  if (parsed.enemyCount == 0)
    return Refuse(game, in, "the first enemy is cut short before its nine attributes", refusal);
  if (!in.Failed() && !in.AtEnd()) in.Warn("text after the last enemy is ignored");

  // A battle started over a running one takes its enemy slots: their pictures go with them.
  ReleaseEnemyImages(game);
  std::copy(parsed.heights.begin(), parsed.heights.end(), game.board.heights);
  party.enemyCount = parsed.enemyCount;
  for (std::int32_t j = 0; j < parsed.enemyCount; ++j) {
    auto slot = static_cast<std::size_t>(j);
    party.enemyCombatants[slot] = std::move(parsed.enemies[slot]);
  }
  for (std::int32_t i = 0; i < party.partyCount && i < kMaxSideSize; ++i) {
    auto slot = static_cast<std::size_t>(i);
    const CharacterSheet& sheet = party.partySheets[slot];
    Combatant& member = party.partyCombatants[slot];
    member.attributes = sheet.attributes;
    member.modifiers = {};  // the sheet's vitality modifier never reaches a battle
    member.faceImage = sheet.faceImage;
    member.spriteImage = sheet.spriteImage;
    member.cutInImage = sheet.cutInImage;
    member.name = sheet.name;
    member.nameFile = sheet.nameFile;
    member.column = i;
    member.row = kBoardSize - 1;
    member.skills = sheet.skills;
  }
  party.battleNumber = battleNumber;
  RedrawBoard(game);
  ComputeHighGroundDistance(game);
  return true;
}

void ReleaseEnemyImages(Game& game) {
  for (std::int32_t j = 0; j < game.party.enemyCount && j < kMaxSideSize; ++j) {
    ReleaseCombatantImages(game, game.party.enemyCombatants[static_cast<std::size_t>(j)]);
  }
}

}  // namespace tsumiki
