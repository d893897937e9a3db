// The texts the game shows of its own, beside those of the data files: the battle's message
// templates, the status panel's labels and lines, and the banners. A translation names them by
// these originals; the skill names (SkillTable) and attribute labels (StatNames) are engine texts
// too, kept with their tables.
#pragma once

#include "common/text_places.h"

namespace tsumiki {

namespace EngineText {
// Battle messages; %s a name (a skill name or an attribute label where said), %d an amount.
constexpr const char* BattleBegins = "%sたちとの戦闘を開始します";  // the enemies' leader
constexpr const char* Moves = "%sが移動します";
constexpr const char* CannotMove = "%sは敏捷性が低くて動けない…";
constexpr const char* UsedSkill = "%sは%sを使った!";  // the user, the skill
constexpr const char* Raised = "%sの%sが%d増えた!";   // the target, the attribute, the amount
constexpr const char* Lowered = "%sの%sが%d減った!";
constexpr const char* Fell = "%sは倒れた!";
constexpr const char* Won = "%sとの勝負に勝った";  // the enemies' leader
constexpr const char* Lost = "%sとの勝負に負けた";
// The status panel.
constexpr const char* StatusLine = "%s…%d (%d増)";  // the attribute, its effective value, its modifier
constexpr const char* NextAttack = "次の攻撃";
constexpr const char* ReachHeading = "範囲";
constexpr const char* Reach = "上下左右%dマス四方";  // the reach of the next skill
// The banners.
constexpr const char* YouWin = "YOU WIN!";
constexpr const char* YouLose = "YOU LOSE…";
constexpr const char* Versus = "VS";
}  // namespace EngineText

struct EngineTextEntry {
  const char* text;
  const TextPlace* place;
  const char* note;  // for translators: what it is and what its arguments are
};

// Every engine text but the skill names and attribute labels, in the order a battle shows them.
constexpr EngineTextEntry kEngineTexts[] = {
    {EngineText::BattleBegins, &TextPlaces::MessageLine, "a battle begins; %s: the enemies' leader"},
    {EngineText::Moves, &TextPlaces::MessageLine, "a movement turn; %s: who moves"},
    {EngineText::CannotMove, &TextPlaces::MessageLine, "a movement turn of a unit too slow to move; %s: who"},
    {EngineText::UsedSkill, &TextPlaces::MessageLine, "an action; %s: the user, %s: the skill"},
    {EngineText::Raised, &TextPlaces::MessageLine,
     "an attribute raised; %s: the target, %s: the attribute, %d: the amount"},
    {EngineText::Lowered, &TextPlaces::MessageLine,
     "an attribute lowered; %s: the target, %s: the attribute, %d: the amount"},
    {EngineText::Fell, &TextPlaces::MessageLine, "a unit has fallen; %s: who"},
    {EngineText::Won, &TextPlaces::MessageLine, "the battle is won; %s: the enemies' leader"},
    {EngineText::Lost, &TextPlaces::MessageLine, "the battle is lost; %s: the enemies' leader"},
    {EngineText::StatusLine, &TextPlaces::PanelLine,
     "a value of the status panel; %s: the attribute, %d: its value, %d: its modifier (%+d shows the sign)"},
    {EngineText::NextAttack, &TextPlaces::PanelLine, "the status panel's heading of the next skill"},
    {EngineText::ReachHeading, &TextPlaces::PanelLine,
     "the status panel's heading of the next skill's reach"},
    {EngineText::Reach, &TextPlaces::PanelLine, "the reach of the next skill; %d: cells in every direction"},
    {EngineText::YouWin, &TextPlaces::WinBanner, "the banner of a battle won"},
    {EngineText::YouLose, &TextPlaces::LoseBanner, "the banner of a battle lost"},
    {EngineText::Versus, &TextPlaces::VersusBanner, "the versus screen's banner"},
};

}  // namespace tsumiki
