#pragma once
// GameManager: the hub of one level scene. Owns the level's panels (in play, paused, level
// complete, game over) and the revive offer, and is the one place where a level ends: a win
// unlocks the next level and pays diamonds by the time taken; a capture plays a game-over scene,
// then offers a revive against a rewarded video with a countdown, or shows the game-over panel.
//
// Designer fields (all references may be unset; what they would show is then skipped):
//   pnLevelComplete, pnGamePlay, pnGameOver, pnPause   the four panels
//   nextButton          the Next button of the level-complete panel (hidden on the last level)
//   levelManager        the level set-up; found in the scene when unset. Its Levels count is
//                       the number of levels
//   GameOverScenObj     game-over scene for levels 1 to 5;  secondGameOverScen  for levels above 5
//   coinsText           label on the level-complete panel: the diamonds this level earned, the
//                       level reward plus the x2 reward once that is paid
//   Faderanimator       fade animation, running while the Animator is enabled
//   CanvasIns           instruction overlay (with a CanvasGroup)
//   MobilecntrolCanvas  on-screen controls (with a CanvasGroup)
//   TheifObjParent      parent of all thieves of the level
//   RawImage            raw-image display of the play screen, hidden during a game-over scene
//   RewardedPanel       the revive offer;  RewardedRevivePanel  hidden when its countdown runs out
//   ReviveImageFiller   countdown bar of the revive offer (fill 0..1)
//   RevardedBtn         the revive button (object with a Button)
//   EscapeBool          default true; the countdown goes on only while it is true
//   FadeImageScript     the outcome banners
//   time                whole seconds played, written every second by the level timer; default 0
//   RewardedBtn         the x2 button of the level-complete panel
//
// Timed sequences (scaled game time): FadeDelay, lateMenuGo, RewardPanelShowDelay,
// waitlevelComplete, waitGameOver, and WaitReviveVideo (see X2FunctionBtn).
//
// Play state. The controller is the one judge of whether play runs:
//   outcome   None, then the first of Winning (the prank-complete banner began) or Captured (a
//             thief caught the player); Winning becomes Won at LevelComplete, Captured goes back
//             to None when a revive is paid. A later outcome is ignored: no capture during the
//             win banner, no win after a capture, no second capture.
//   holds     reasons for play to stand still: the pause panel, the hint panel, the mission
//             briefing, the level-complete panel. The time scale is 0 while any is held and 1
//             otherwise (a rewarded video's overlay pauses on its own and gives the scale back).
//   intro     the level's cutscene runs (set and cleared by CutscenForLevels).
// Play runs while no hold is set, the intro is over and the outcome is None or Winning; only then
// does the level timer count, may a thief catch the player (outcome None), and does the player's
// PlayerController take input.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/level/fade_image.h"
#include "game/level/level_manager.h"

namespace game {

class GameManager : public eng::Component {
public:
    // Reward kinds of a rewarded video asked for by X2FunctionBtn.
    static constexpr int kRewardX2 = 1;
    static constexpr int kRewardRevive = 3;

    eng::GameObject* pnLevelComplete = nullptr;
    eng::GameObject* pnGamePlay = nullptr;
    eng::GameObject* pnGameOver = nullptr;
    eng::GameObject* pnPause = nullptr;
    eng::GameObject* nextButton = nullptr;
    LevelManager* levelManager = nullptr;
    // The controller of the current level scene: set when one is created, cleared when it goes.
    static GameManager* _instance;
    eng::GameObject* GameOverScenObj = nullptr;
    eng::ui::Text* coinsText = nullptr;
    eng::Animator* Faderanimator = nullptr;
    eng::GameObject* CanvasIns = nullptr;
    eng::GameObject* MobilecntrolCanvas = nullptr;
    eng::GameObject* TheifObjParent = nullptr;
    eng::GameObject* RawImage = nullptr;
    eng::GameObject* secondGameOverScen = nullptr;
    eng::GameObject* RewardedPanel = nullptr;
    eng::ui::Image* ReviveImageFiller = nullptr;
    eng::GameObject* RewardedRevivePanel = nullptr;
    eng::GameObject* RevardedBtn = nullptr;
    bool EscapeBool = true;
    FadeImage* FadeImageScript = nullptr;
    int time = 0;
    eng::ui::Button* RewardedBtn = nullptr;

    bool isCompleted() const { return isCompleted_; }
    int levelCount() const;

    // ---- play state (see the header comment) -----------------------------------------------------
    enum class Outcome { None, Winning, Won, Captured };
    enum Hold : unsigned { kHoldPause = 1u, kHoldHintPanel = 2u, kHoldBriefing = 4u, kHoldWon = 8u };
    Outcome outcome() const { return outcome_; }
    bool held(unsigned hold) const { return (holds_ & hold) != 0; }
    bool introRunning() const { return introRunning_; }
    // Sets or clears one hold and applies the time scale and the player's control.
    void SetHold(unsigned hold, bool on);
    // The cutscene begins / hands over to play.
    void SetIntroRunning(bool running);
    bool PlayRuns() const;
    // A thief may catch the player now (play runs, no outcome has begun and no trap has sprung).
    bool CaptureAllowed() const;
    // Called by a trap when a thief (or the body it acts on) falls into it: the prank is done, and
    // in the seconds until the win banner begins no thief catches the player (the one on the
    // floor, or its partner, would otherwise turn a sprung trap into a loss).
    void TrapSprung() { trapSprung_ = true; }
    bool trapSprung() const { return trapSprung_; }
    // Called by the win banner before it starts: true (and the outcome becomes Winning) when no
    // outcome has begun; false when the level is already decided, and the banner must not start.
    bool BeginWin();
    // Called by the revive when its reward is paid: the capture is undone and play goes on.
    void ResumeAfterRevive();

    // ---- called by other components through _instance ------------------------------------------
    // Wins the level: time scale 0; the first call of the scene unlocks, pays and shows the panel.
    void LevelComplete();
    // Loses the level (the player's object has already been deactivated by the thief). The
    // game-over scene stands where the capture happened and the play camera shows it.
    void GameOver();
    // End of the prank-failed banner: the revive offer when a rewarded video is ready, else the
    // game-over panel.
    void RewardedAfterCapture();
    // Ends the revive countdown and hides the revive offer and the game-over panel.
    void CoRutineStopFunction();
    // Pays the x2 reward (a rewarded video of kind 1 was watched).
    void CoinsMultiPlierRewardedVideoFunction();
    // Runs the fade animation for 3 s.
    void FadeAnimator();
    // Diamonds of the level reward and of the x2 reward for `t` seconds played.
    static int LevelReward(int t);
    static int X2Reward(int t);

    // ---- button handlers -----------------------------------------------------------------------
    void btn_Next();
    void btn_Replay();
    void btn_MainMenu();
    // Pause: ignored once an outcome has begun (a capture or a win runs its own course) and after
    // a level-leaving button. Resume ends a pause only; other holds keep play standing.
    void btn_pause();
    void btn_resume();
    void GameOverFunctionBtn();
    // The revive offer's "No thanks": ends the offer's countdown at once and shows the game-over
    // panel, as the countdown's end would.
    void btn_DeclineRevive();
    void RewardedVideoFunction();
    // x2 button (kind 1) and revive button (kind 3): asks the rewarded-video script for a video
    // that pays kind `a`. For a revive that cannot be paid (no video ready, or the video closed
    // or failed without its reward) the game-over panel is shown, so the player can replay or
    // leave; a paid revive calls CoRutineStopFunction, which ends that wait.
    void X2FunctionBtn(int a);
    void X2FunctionBtn1() { X2FunctionBtn(kRewardX2); }
    void X2FunctionBtn3() { X2FunctionBtn(kRewardRevive); }

    ~GameManager() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Reflect(eng::TypeBuilder<GameManager>& t) {
        t.Field("pnLevelComplete", &GameManager::pnLevelComplete)
            .Field("pnGamePlay", &GameManager::pnGamePlay)
            .Field("pnGameOver", &GameManager::pnGameOver)
            .Field("pnPause", &GameManager::pnPause)
            .Field("nextButton", &GameManager::nextButton)
            .Field("levelManager", &GameManager::levelManager)
            .Field("GameOverScenObj", &GameManager::GameOverScenObj)
            .Field("coinsText", &GameManager::coinsText)
            .Field("Faderanimator", &GameManager::Faderanimator)
            .Field("CanvasIns", &GameManager::CanvasIns)
            .Field("MobilecntrolCanvas", &GameManager::MobilecntrolCanvas)
            .Field("TheifObjParent", &GameManager::TheifObjParent)
            .Field("RawImage", &GameManager::RawImage)
            .Field("secondGameOverScen", &GameManager::secondGameOverScen)
            .Field("RewardedPanel", &GameManager::RewardedPanel)
            .Field("ReviveImageFiller", &GameManager::ReviveImageFiller)
            .Field("RewardedRevivePanel", &GameManager::RewardedRevivePanel)
            .Field("RevardedBtn", &GameManager::RevardedBtn)
            .Field("EscapeBool", &GameManager::EscapeBool)
            .Field("FadeImageScript", &GameManager::FadeImageScript)
            .Field("time", &GameManager::time)
            .Field("RewardedBtn", &GameManager::RewardedBtn)
            .Op("LevelComplete", &GameManager::LevelComplete)
            .Op("GameOver", &GameManager::GameOver)
            .Op("RewardedAfterCapture", &GameManager::RewardedAfterCapture)
            .Op("CoRutineStopFunction", &GameManager::CoRutineStopFunction)
            .Op("CoinsMultiPlierRewardedVideoFunction", &GameManager::CoinsMultiPlierRewardedVideoFunction)
            .Op("FadeAnimator", &GameManager::FadeAnimator)
            .Op("btn_Next", &GameManager::btn_Next)
            .Op("btn_Replay", &GameManager::btn_Replay)
            .Op("btn_MainMenu", &GameManager::btn_MainMenu)
            .Op("btn_pause", &GameManager::btn_pause)
            .Op("btn_resume", &GameManager::btn_resume)
            .Op("GameOverFunctionBtn", &GameManager::GameOverFunctionBtn)
            .Op("btn_DeclineRevive", &GameManager::btn_DeclineRevive)
            .Op("RewardedVideoFunction", &GameManager::RewardedVideoFunction)
            .Op("X2FunctionBtn(1)", &GameManager::X2FunctionBtn1)
            .Op("X2FunctionBtn(3)", &GameManager::X2FunctionBtn3);
    }

private:
    eng::Sequence FadeDelay();
    eng::Sequence lateMenuGo();
    eng::Sequence RewardPanelShowDelay();
    eng::Sequence waitlevelComplete();
    eng::Sequence waitGameOver();
    eng::Sequence WaitReviveVideo();
    void CoinsShowWhenLevelComplete();
    void OnReviveVideoClosed();
    void EndReviveWait();

    // Applies the holds to the time scale and the play state to the player's controller.
    void ApplyPlayState();

    bool isCompleted_ = false;
    Outcome outcome_ = Outcome::None;
    bool trapSprung_ = false;
    int earned_ = 0;  // diamonds this level paid: the level reward, then the x2 reward added
    unsigned holds_ = 0;
    bool introRunning_ = false;
    // A level-leaving button was pressed: the scene is on its way out, nothing is applied any more.
    bool leaving_ = false;
    // A revive video is on screen and its reward has not been paid yet.
    bool reviveAsked_ = false;
    eng::Subscription reviveHidden_, reviveDisplayFailed_;
    // Every rewarded video that closes gives the time scale back as it was when it opened;
    // the holds set meanwhile (a paid revive opens the briefing) are applied again after it.
    eng::Subscription videoHidden_;
};

}  // namespace game
