#pragma once
// CutscenForLevels: the staged scene that opens a level. Starts by itself (Start) on the stored
// level: shows the instruction panel, makes the play canvases transparent and runs the level's
// cutscene sequence, whose last step switches to play (staged set hidden, thieves, canvases and
// instruction button shown, skip button hidden, level timer activated): 8.8 s after the start in
// level 1, 17.8 s in level 2 and 18.8 s in levels 3 to 10. A skip ends the cutscene sequence at
// once, hides the skip button and starts a fade; 0.8 s later it makes the same switch to play,
// timer included. One skip per level: further presses, and presses during the cutscene's own
// final fade, do nothing. While the cutscene runs the GameManager is told the intro runs (the
// player's controls stay still).
//
//   level   cutscene sequence              skip sequence
//   1       CutscenWithSingleInstruction   SkipBtnDelay
//   2       CutscenWithDoubleInstruction   SkipForDoubleInstruction
//   3       CutscenWithInstruction         SimpleSkipBtn
//   4..10   CutscenWithInstruction4        Skip4thLevel
// Other level numbers run nothing. All waits are scaled game time (a pause freezes them).
//
// Designer fields:
//   CutScnInsText       instruction label; its parent object is the instruction panel
//   InstString          first instruction (every level)
//   WholeCutscen        the staged set, deactivated at the switch to play
//   Theif, Theif2       patrolling thieves, activated at the switch (Theif2 from level 2 on)
//   skipButton          the skip button, hidden by the cutscene's last step
//   Timer               the level timer's object; activating it starts the timer
//   CanvasIns           in-game instruction canvas (CanvasGroup), transparent while staged
//   MobilecntrolCanvas  on-screen controls (CanvasGroup), transparent while staged
//   InstructionBtn      the instruction button, shown at the switch to play
//   TheifMaleObj, TheifFemaleObj  the staged actors (objects with an Animator)
//   SecndInstructionLevel4        second instruction of levels 4 to 10
//   String1stAnm, String2ndAnm    bool parameters set on the female / male actor, levels 4 to 10
//   typer               AutoType that types each instruction into CutScnInsText letter by letter
//                       (optional; without it an instruction shows whole at once)
#include <string>

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "game/story/auto_type.h"

namespace game {

class CutscenForLevels : public eng::Component {
public:
    eng::ui::Text* CutScnInsText = nullptr;
    std::string InstString;
    eng::GameObject* WholeCutscen = nullptr;
    eng::GameObject* Theif = nullptr;
    eng::GameObject* Theif2 = nullptr;
    eng::GameObject* skipButton = nullptr;
    eng::GameObject* Timer = nullptr;
    eng::GameObject* CanvasIns = nullptr;
    eng::GameObject* MobilecntrolCanvas = nullptr;
    eng::GameObject* InstructionBtn = nullptr;
    eng::GameObject* TheifMaleObj = nullptr;
    eng::GameObject* TheifFemaleObj = nullptr;
    std::string SecndInstructionLevel4;
    std::string String1stAnm;
    std::string String2ndAnm;
    AutoType* typer = nullptr;

    void Start() override;
    // Runs the stored level's skip sequence (forwarded by LevelManager's skip button).
    void SkipButtonFunction();

    static void Reflect(eng::TypeBuilder<CutscenForLevels>& t) {
        t.Field("CutScnInsText", &CutscenForLevels::CutScnInsText)
            .Field("InstString", &CutscenForLevels::InstString)
            .Field("WholeCutscen", &CutscenForLevels::WholeCutscen)
            .Field("Theif", &CutscenForLevels::Theif)
            .Field("Theif2", &CutscenForLevels::Theif2)
            .Field("skipButton", &CutscenForLevels::skipButton)
            .Field("Timer", &CutscenForLevels::Timer)
            .Field("CanvasIns", &CutscenForLevels::CanvasIns)
            .Field("MobilecntrolCanvas", &CutscenForLevels::MobilecntrolCanvas)
            .Field("InstructionBtn", &CutscenForLevels::InstructionBtn)
            .Field("TheifMaleObj", &CutscenForLevels::TheifMaleObj)
            .Field("TheifFemaleObj", &CutscenForLevels::TheifFemaleObj)
            .Field("SecndInstructionLevel4", &CutscenForLevels::SecndInstructionLevel4)
            .Field("String1stAnm", &CutscenForLevels::String1stAnm)
            .Field("String2ndAnm", &CutscenForLevels::String2ndAnm)
            .Field("typer", &CutscenForLevels::typer)
            .Op("SkipButtonFunction", &CutscenForLevels::SkipButtonFunction);
    }

private:
    eng::Sequence CutscenWithSingleInstruction();
    eng::Sequence CutscenWithDoubleInstruction();
    eng::Sequence CutscenWithInstruction();
    eng::Sequence CutscenWithInstruction4();
    // The four skip sequences share their steps; `withSecondThief` is false in level 1 only.
    eng::Sequence SkipSteps(bool withSecondThief);
    static const char* CutsceneName(int level);
    // The cutscene's own last fade: from here it hands over to play by itself.
    void HandOver();

    void ShowPanel(bool shown);
    void SetText(const std::string& s);
    void SetActorBool(eng::GameObject* actor, const std::string& param);
    void ShowPlayView(bool withSecondThief);
    void SwitchToPlay(bool withSecondThief);
    void Fade();

    bool skipping_ = false;
    bool handingOver_ = false;
    bool played_ = false;
};

}  // namespace game
