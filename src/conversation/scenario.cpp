#include "conversation/scenario.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>

#include "common/file_names.h"
#include "common/tokenizer.h"
#include "kit/files.h"
#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki {

namespace {

// A count, noted in places when it is below 0: the format then reads nothing for it, silently.
bool ReadCount(Tokenizer& in, std::int32_t& count, const char* what, ScenarioPlaces* places) {
  if (!in.ReadInt(count, what)) return false;
  if (places != nullptr && count < 0) places->negativeCounts.push_back({what, {count, in.At()}});
  return true;
}

// Every field of a node is read before the node joins the list, so a file that stops inside a
// block leaves only whole nodes behind.
bool ReadNodeBlock(Tokenizer& in, SceneNode& node, ScenarioPlaces* places) {
  NodePlaces placed;  // filled only when places are asked for
  std::int32_t nodeNumber = 0;
  if (!in.ReadInt(nodeNumber, "the node number")) return false;
  if (places != nullptr) placed.number = {nodeNumber, in.At()};

  std::int32_t conditionCount = 0;
  if (!ReadCount(in, conditionCount, "the condition count", places)) return false;
  for (std::int32_t i = 0; i < conditionCount; ++i) {
    NodeCondition condition;
    if (!in.ReadInt(condition.flag, "a condition's flag number")) return false;
    if (condition.flag < 0 || condition.flag >= static_cast<std::int32_t>(StoryFlags{}.size())) {
      in.Warn(
          "flag number " + std::to_string(condition.flag) + " does not exist, so this condition never holds",
          "a flag number from 0 to 9");
    }
    if (!in.ReadInt(condition.value, "a condition's required value")) return false;
    node.conditions.push_back(condition);
  }

  std::int32_t eventCount = 0;
  if (!ReadCount(in, eventCount, "the event count", places)) return false;
  for (std::int32_t i = 0; i < eventCount; ++i) {
    QueuedEvent event;
    if (!in.ReadInt(event.kind, "an event's kind")) return false;
    int kindLine = in.Line();
    int kindColumn = in.Column();
    if (!in.ReadInt(event.value, "an event's value")) return false;
    if (event.kind != kStartBattle) {
      // Nothing would ever take such an entry off the queue, and every battle behind it would wait.
      in.Warnings().Warn(in.FileName(), kindLine, kindColumn,
                         "event kind " + std::to_string(event.kind) + " has no meaning and is dropped",
                         "kind -1, start a battle");
      continue;
    }
    if (places != nullptr) placed.battles.push_back({event.value, in.At()});
    node.events.push_back(event);
  }

  std::int32_t linkCount = 0;
  if (!ReadCount(in, linkCount, "the link count", places)) return false;
  for (std::int32_t i = 0; i < linkCount; ++i) {
    std::int32_t link = 0;
    if (!in.ReadInt(link, "a link")) return false;
    if (places != nullptr) placed.links.push_back({link, in.At()});
    // A link past the last node is kept: following it ends the conversation.
    node.links.push_back(link);
  }

  if (!in.ReadWord(node.text, kNodeTextBytes, "the node text")) return false;
  if (places != nullptr) {
    placed.text = {node.text, in.At()};
    places->nodes.push_back(std::move(placed));
  }
  return true;
}

bool IsNodeIndex(const Game& game, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < game.talk.nodes.size();
}

struct Speaker {
  SharedText portrait;
  SharedText label;
};

Speaker MakeSpeaker(const std::string& portraitWord, const std::string& speakerWord) {
  return Speaker{SharedText(FacePictureName(portraitWord)), SharedText("(" + speakerWord + ")")};
}

// The portrait and speaker words just read, with their places.
bool ReadSpeakerWords(Tokenizer& in, std::string& portraitWord, std::string& speakerWord,
                      const char* portraitWhat, const char* speakerWhat, ScenarioPlaces* places) {
  if (!in.ReadWord(portraitWord, kPortraitWordBytes, portraitWhat)) return false;
  Place portraitAt = in.At();
  if (!in.ReadWord(speakerWord, kSpeakerWordBytes, speakerWhat)) return false;
  if (places != nullptr) {
    places->portraits.push_back({portraitWord, portraitAt});
    places->speakers.push_back({speakerWord, in.At()});
  }
  return true;
}

void SetSpeaker(SceneNode& node, const Speaker& speaker) {
  node.portraitPath = speaker.portrait;
  node.speakerLabel = speaker.label;
}

bool ReadGroupSection(Tokenizer& in, Game& game, ScenarioPlaces* places) {
  std::int32_t groupCount = 0;
  if (!in.ReadInt(groupCount, "the group count")) return false;
  std::string portraitWord;
  std::string speakerWord;
  if (groupCount == 0) {
    if (!ReadSpeakerWords(in, portraitWord, speakerWord, "the portrait word", "the speaker word", places))
      return false;
    Speaker speaker = MakeSpeaker(portraitWord, speakerWord);
    game.kit.PreloadImageFile(speaker.portrait);
    for (SceneNode& node : game.talk.nodes)
      SetSpeaker(node, speaker);
    return true;
  }
  for (std::int32_t group = 0; group < groupCount; ++group) {
    std::int32_t memberCount = 0;
    if (!ReadCount(in, memberCount, "the group's node count", places)) return false;
    std::vector<std::int32_t> members;
    for (std::int32_t i = 0; i < memberCount; ++i) {
      std::int32_t index = 0;
      if (!in.ReadInt(index, "a node index of the group")) return false;
      if (!IsNodeIndex(game, index)) {
        in.Warn("node " + std::to_string(index) + " does not exist and is left out of the group",
                "a node index below " + std::to_string(game.talk.nodes.size()));
        continue;
      }
      members.push_back(index);
    }
    if (!ReadSpeakerWords(in, portraitWord, speakerWord, "the group's portrait word",
                          "the group's speaker word", places))
      return false;
    Speaker speaker = MakeSpeaker(portraitWord, speakerWord);
    // Drawn from its file in every frame of the node: decoded ahead of the first.
    if (!members.empty()) game.kit.PreloadImageFile(speaker.portrait);
    for (std::int32_t index : members)
      SetSpeaker(game.talk.nodes[static_cast<std::size_t>(index)], speaker);
  }
  return true;
}

bool ReadStepBlock(Tokenizer& in, Game& game, ScenarioPlaces* places) {
  StepPlaces placed;  // filled only when places are asked for
  std::int32_t stepNumber = 0;
  if (!in.ReadInt(stepNumber, "the step number")) return false;
  std::int32_t owner = 0;
  if (!in.ReadInt(owner, "the step's node index")) return false;
  const Place ownerAt = in.At();
  SceneStep step;
  if (!in.ReadInt(step.target, "the step's target")) return false;
  if (step.target > 0) {
    in.Warn(
        "step target " + std::to_string(step.target) + " names no figure; the step ends as soon as it starts",
        "0 for the hero or a negative target with a figure word");
  }
  std::int32_t pointCount = 0;
  if (!ReadCount(in, pointCount, "the route point count", places)) return false;
  for (std::int32_t i = 0; i < pointCount; ++i) {
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (!in.ReadInt(x, "a route point's x")) return false;
    if (places != nullptr) placed.routeX.push_back({x, in.At()});
    if (!in.ReadInt(y, "a route point's y")) return false;
    if (places != nullptr) placed.routeY.push_back(y);
    step.route.push_back(FloatPoint{static_cast<float>(x), static_cast<float>(y)});
  }
  std::string figureWord;
  if (step.target < 0) {
    if (!in.ReadWord(figureWord, kFigureWordBytes, "the figure word")) return false;
    if (places != nullptr) placed.figure = {figureWord, in.At()};
  }
  if (places != nullptr) {
    placed.owner = {owner, ownerAt};
    placed.target = step.target;
    places->steps.push_back(std::move(placed));
  }

  if (!IsNodeIndex(game, owner)) {
    in.Warnings().Warn(in.FileName(), ownerAt.line, ownerAt.column,
                       "node " + std::to_string(owner) + " does not exist, so its step is left out",
                       "a node index below " + std::to_string(game.talk.nodes.size()));
    return true;
  }
  if (step.target < 0) {
    step.figureImage = game.kit.LoadImageFile(SpritePictureName(figureWord), 0);
    game.talk.figureImages.push_back(step.figureImage);
  }
  game.talk.nodes[static_cast<std::size_t>(owner)].steps.push_back(std::move(step));
  return true;
}

}  // namespace

void ClearScenario(Game& game) {
  Conversation& talk = game.talk;
  // There is one entry per load, so a sheet loaded for two steps is released twice. Handles of 0
  // or less are skipped.
  for (int image : talk.figureImages)
    if (image > 0) game.kit.ReleaseImage(image, 0);
  talk.figureImages.clear();
  talk.nodes.clear();
  talk.figures.clear();
  // A scene cut short by a battle leaves its step behind; the next conversation must not walk it.
  talk.activeStep = SceneStep{};
  talk.stepPending = true;
  talk.choiceCursor = -1;
  talk.currentNode = 0;
}

void LoadScenarioFromBytes(Game& game, std::string_view bytes, std::string_view fileName,
                           ScenarioPlaces* places) {
  ClearScenario(game);
  Tokenizer in(bytes, std::string(fileName), game.warnings);

  std::int32_t nodeCount = 0;
  if (!ReadCount(in, nodeCount, "the node count", places)) return;
  // Room for as many nodes as the count says and the file can hold (the shortest node block,
  // "0 0 0 0 x", takes ten bytes), so that the list never grows by copying; a count beyond what
  // the bytes can hold decides nothing.
  game.talk.nodes.reserve(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(nodeCount, 0)), bytes.size() / 10 + 1));
  for (std::int32_t i = 0; i < nodeCount; ++i) {
    SceneNode node;
    if (!ReadNodeBlock(in, node, places)) return;
    game.talk.nodes.push_back(std::move(node));
  }

  if (!ReadGroupSection(in, game, places)) return;

  std::int32_t stepCount = 0;
  if (!ReadCount(in, stepCount, "the step count", places)) return;
  for (std::int32_t i = 0; i < stepCount; ++i)
    if (!ReadStepBlock(in, game, places)) return;
}

// Finds the script through the person being talked to. Both early exits clear the old scenario, so
// its nodes cannot be replayed under a new partner.
void LoadScenario(Game& game) {
  const WalkerList& people = game.city.people;
  if (game.conversationPartner < 0 || static_cast<std::size_t>(game.conversationPartner) >= people.size()) {
    ClearScenario(game);
    game.warnings.Warn(CityFileName(game.city.cityNumber), 0, 0,
                       "person " + std::to_string(game.conversationPartner) + " to talk to does not exist",
                       "a person of the city");
    return;
  }
  const std::string& path = people[static_cast<std::size_t>(game.conversationPartner)].scenarioPath;
  FileRead file = ReadGameFile(game.kit.Root(), path);
  if (file.status != FileStatus::Ok) {
    ClearScenario(game);
    game.warnings.Warn(path, 0, 0, std::string("the scenario cannot be read: ") + FileProblem(file),
                       "a scenario file");
    return;
  }
  LoadScenarioFromBytes(game, file.bytes, path);
}

}  // namespace tsumiki
