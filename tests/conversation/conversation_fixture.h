// Shared by the conversation tests: a headless game on a temporary folder, scenario text written
// in UTF-8 and stored as the Shift-JIS bytes the game reads, and frames of the dialogue logic.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversation/dialogue.h"
#include "conversation/scenario.h"
#include "kit/keys.h"
#include "kit/sjis.h"
#include "records/game.h"
#include "support/sjis_text.h"
#include "support/test_game.h"

namespace tsumiki::testing {

class ConversationTest : public ::testing::Test {
 protected:
  // Writes the pictures a suite needs. They must be in the folder before the kit starts: the kit
  // decodes the folder's pictures ahead on worker threads and could read a file half written.
  using WritePictures = void (*)(const TempGameFolder&);

  explicit ConversationTest(WritePictures writePictures = nullptr)
      : headless(Prepared(folder, writePictures)), game(*headless.game) {
    game.warnings.quiet = true;
  }

  static const std::filesystem::path& Prepared(const TempGameFolder& folder, WritePictures writePictures) {
    if (writePictures != nullptr) writePictures(folder);
    return folder.Path();
  }

  // The sheet of the figure "neko" that scene steps with a negative target bring.
  static void WriteFigureSheet(const TempGameFolder& folder) {
    folder.WritePicture("pict\\manpic\\nekos.png", 120, 160, 0xFF336699);
  }

  // Loads scenario text as the file "data\stest.txt" would give it, and starts the conversation.
  void Load(std::string_view utf8) {
    LoadScenarioFromBytes(game, Sjis(utf8), "data\\stest.txt");
    StartConversation();
  }

  // What the field does when Enter starts a conversation after the load.
  void StartConversation() {
    game.gameState = GameState::Dialogue;
    game.talk.currentNode = 0;
  }

  // One frame of the current state's logic with these keys held; the previous frame's keys are
  // kept as the frame loop keeps them. True when the frame ended at once.
  bool Frame(std::initializer_list<int> held = {}) {
    Keyboard& keys = game.keys;
    std::copy(std::begin(keys.current), std::end(keys.current), std::begin(keys.previous));
    std::fill(std::begin(keys.current), std::end(keys.current), 0);
    for (int key : held)
      keys.current[key] = 1;
    return RunLogic();
  }

  // One frame in which these keys are newly pressed: nothing was held in the frame before.
  bool Press(std::initializer_list<int> keys) { return Press(std::vector<int>(keys)); }
  bool Press(const std::vector<int>& keys) {
    Keyboard& held = game.keys;
    std::fill(std::begin(held.previous), std::end(held.previous), 0);
    std::fill(std::begin(held.current), std::end(held.current), 0);
    for (int key : keys)
      held.current[key] = 1;
    return RunLogic();
  }
  bool Enter() { return Press({kKeyEnter}); }

  bool RunLogic() {
    if (game.gameState == GameState::Dialogue) return UpdateDialogue(game);
    if (game.gameState == GameState::Scene) return UpdateScene(game);
    return false;
  }

  // Runs scene frames with nothing held until the scene hands back to the dialogue; the number
  // of frames it took, or -1 when it did not end within the limit.
  int PlayScene(int limit = 2000) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (game.gameState != GameState::Scene) return frame;
    }
    return -1;
  }

  std::vector<std::pair<std::int32_t, std::int32_t>> Queue() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> entries;
    for (const QueuedEvent& event : game.events)
      entries.emplace_back(event.kind, event.value);
    return entries;
  }

  bool Warned(std::string_view fragment) const {
    for (const Diagnostic& d : game.warnings.All())
      if (d.what.find(fragment) != std::string::npos) return true;
    return false;
  }

  // An open city of free cells, so that scene routes are not skipped unless a test blocks a cell.
  void OpenCity(int width, int height) {
    game.city.width = width;
    game.city.height = height;
    for (auto& column : game.city.occupancy)
      for (auto& cell : column)
        cell = 0;
  }

  TempGameFolder folder;
  HeadlessGame headless;
  Game& game;
};

}  // namespace tsumiki::testing
