#include "conversation/dialogue_window.h"

#include <string>
#include <string_view>

#include "common/event_queue.h"
#include "common/placed_text_view.h"
#include "common/text_fit.h"
#include "common/translation.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr int kWindowY = 380;
constexpr int kPortraitX = 10;
constexpr int kPortraitY = 395;
constexpr int kTextX = 100;
constexpr int kSpeakerY = 405;
constexpr int kNodeTextY = 435;
constexpr int kOptionX = 300;
constexpr int kOptionLabelX = 340;
constexpr int kOptionLabelDown = 5;
constexpr int kCursorX = 307;
constexpr int kOptionPitch = 30;
constexpr int kOptionRows = 14;  // the bottom option stands on row 13: y 390

// The column of options grows upwards from y 390, one frame per option.
int OptionY(int optionCount, int option) {
  return kOptionPitch * (kOptionRows - optionCount + option);
}

// The speaker label "(word)" with its word translated; the brackets are the window's own.
std::string SpeakerShown(const Game& game, const std::string& label) {
  if (!game.translations.Any() || label.size() < 2 || label.front() != '(' || label.back() != ')')
    return label;
  std::string_view word = std::string_view(label).substr(1, label.size() - 2);
  // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "(" + a temporary string.
  std::string shown = "(";
  shown += Translate(game, word, game.talk.scenarioFile);
  shown += ')';
  return shown;
}

}  // namespace

void DrawDialogueWindow(const Game& game) {
  const Conversation& talk = game.talk;
  if (game.gameState != GameState::Dialogue) return;
  if (talk.currentNode >= talk.nodes.size()) return;
  // A battle entry at the front starts in the next frame; until then the field is seen alone.
  std::optional<std::int32_t> frontKind = FrontEventKind(game);
  if (frontKind && *frontKind < 0) return;

  Kit& kit = game.kit;
  const StartupResources& pictures = game.resources;
  const SceneNode& node = talk.nodes[talk.currentNode];
  kit.DrawImage(0, kWindowY, pictures.dialogueWindow, 0);
  // Read from its file in every frame; a missing picture leaves the portrait area empty.
  if (!node.portraitPath.empty()) kit.DrawImageFile(kPortraitX, kPortraitY, node.portraitPath, 0);
  DrawPlacedText(game, TextPlaces::Speaker, kTextX, kSpeakerY, SpeakerShown(game, node.speakerLabel),
                 pictures.colorBlack);
  DrawPlacedText(game, TextPlaces::DialogueText, kTextX, kNodeTextY,
                 Translate(game, node.text, talk.scenarioFile), pictures.colorBlack);

  if (talk.choiceCursor < 0) return;
  auto optionCount = static_cast<int>(node.links.size());
  for (int option = 0; option < optionCount; ++option) {
    int y = OptionY(optionCount, option);
    int frame = option == 0                 ? pictures.choiceUp
                : option == optionCount - 1 ? pictures.choiceDown
                                            : pictures.choiceCenter;
    kit.DrawImage(kOptionX, y, frame, 1);
    std::int32_t link = node.links[static_cast<std::size_t>(option)];
    if (link >= 0 && static_cast<std::size_t>(link) < talk.nodes.size())
      DrawPlacedText(game, TextPlaces::MenuOption, kOptionLabelX, y + kOptionLabelDown,
                     Translate(game, talk.nodes[static_cast<std::size_t>(link)].text, talk.scenarioFile),
                     pictures.colorBlack);
  }
  kit.DrawImage(kCursorX, OptionY(optionCount, talk.choiceCursor), pictures.choiceCursor, 1);
}

}  // namespace tsumiki
