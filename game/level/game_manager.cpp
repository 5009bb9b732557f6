#include "game/level/game_manager.h"

#include <algorithm>

#include "engine/ads/mediation.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "game/ads/ads_manager.h"
#include "game/ads/rewarded_video_script.h"
#include "game/frontend/scene_fader.h"
#include "game/interaction/player_controller.h"
#include "game/level/fade_image.h"
#include "game/level/level_manager.h"
#include "game/save/best_times.h"
#include "game/save/preferences.h"
#include "game/thieves/capture_reason.h"

namespace game {

GameManager* GameManager::_instance = nullptr;

namespace {

Preferences& Prefs() {
    return Preferences::Instance();
}

}  // namespace

void GameManager::Awake() {
    _instance = this;
}

void GameManager::Start() {
    world().SetTimeScale(1.f);
    world().SetAudioPaused(false);
    if (!levelManager) levelManager = world().FindObjectOfType<LevelManager>(true);
    if (auto* sdk = world().services().Get<eng::ads::MediationSdk>())
        videoHidden_ = sdk->events().rewardedHidden.Add([this](const std::string&) { ApplyPlayState(); });
    ApplyPlayState();
}

GameManager::~GameManager() {
    // A world may be torn down without OnDestroy; never leave the singleton dangling.
    if (_instance == this) _instance = nullptr;
}

void GameManager::OnDestroy() {
    videoHidden_.Reset();
    if (_instance == this) _instance = nullptr;
}

int GameManager::levelCount() const {
    return levelManager ? levelManager->levelCount() : 0;
}

// ---- play state ---------------------------------------------------------------------------------

void GameManager::SetHold(unsigned hold, bool on) {
    holds_ = on ? holds_ | hold : holds_ & ~hold;
    ApplyPlayState();
}

void GameManager::SetIntroRunning(bool running) {
    introRunning_ = running;
    ApplyPlayState();
}

bool GameManager::PlayRuns() const {
    return !leaving_ && holds_ == 0 && !introRunning_ &&
           (outcome_ == Outcome::None || outcome_ == Outcome::Winning);
}

bool GameManager::CaptureAllowed() const {
    return PlayRuns() && outcome_ == Outcome::None && !trapSprung_;
}

bool GameManager::BeginWin() {
    if (leaving_ || outcome_ != Outcome::None) return false;
    outcome_ = Outcome::Winning;
    ApplyPlayState();
    return true;
}

void GameManager::ApplyPlayState() {
    if (leaving_) return;
    world().SetTimeScale(holds_ != 0 ? 0.f : 1.f);
    eng::GameObject* player = levelManager ? levelManager->Player : nullptr;
    if (!player) return;
    if (auto* control = player->GetComponent<PlayerController>()) {
        const bool on = PlayRuns();
        if (control->enabled() != on) control->SetEnabled(on);
    }
}

// ---- winning ------------------------------------------------------------------------------------

void GameManager::LevelComplete() {
    // A capture came first: it holds, and this win is ignored.
    if (outcome_ == Outcome::Captured || leaving_) return;
    outcome_ = Outcome::Won;
    SetHold(kHoldWon, true);
    if (isCompleted_) return;
    isCompleted_ = true;
    StartSequence("waitlevelComplete", waitlevelComplete());
}

eng::Sequence GameManager::waitlevelComplete() {
    Preferences& p = Prefs();
    if (p.Level() == p.LevelUnlock() && p.LevelUnlock() < levelCount()) p.SetLevelUnlock(p.LevelUnlock() + 1);
    CoinsShowWhenLevelComplete();
    eng::SetActive(pnLevelComplete, true);
    if (p.Level() >= levelCount()) eng::SetActive(nextButton, false);
    // The time scale is 0 here: this wait lasts until something in the scene raises it again.
    co_await eng::Seconds(2.0);
    world().SetAudioPaused(true);
}

int GameManager::LevelReward(int t) {
    if (t <= 30) return 20;
    if (t <= 60) return 15;
    return 10;
}

int GameManager::X2Reward(int t) {
    if (t < 1) return 0;
    if (t <= 30) return 20;
    if (t <= 60) return 10;
    return 6;
}

void GameManager::CoinsShowWhenLevelComplete() {
    BestTimes::Record(Prefs().Level(), time);  // the level selection's stars
    const int amount = LevelReward(time);
    Prefs().AddCoins(amount);
    if (RewardedVideoScript::_instance) RewardedVideoScript::_instance->ShowCoins();
    earned_ = amount;
    if (coinsText) coinsText->text = std::to_string(earned_);
}

void GameManager::CoinsMultiPlierRewardedVideoFunction() {
    if (time >= 1) {
        const int amount = X2Reward(time);
        Prefs().AddCoins(amount);
        // The panel's figure is what this level earned, x2 included: it never goes stale.
        earned_ += amount;
        if (coinsText) coinsText->text = std::to_string(earned_);
        time = 0;
    }
    if (RewardedBtn) RewardedBtn->interactable = false;
}

// ---- losing -------------------------------------------------------------------------------------

void GameManager::GameOver() {
    // The first outcome holds: a capture during the win banner, or a second one, is ignored.
    if (outcome_ != Outcome::None || leaving_) return;
    outcome_ = Outcome::Captured;
    ApplyPlayState();
    eng::SetActive(RawImage, false);
    eng::ui::SetGroupAlpha(CanvasIns, 0.f);
    eng::ui::SetGroupAlpha(MobilecntrolCanvas, 0.f);
    eng::SetActive(TheifObjParent, false);
    if (ReviveImageFiller) ReviveImageFiller->SetFillAmount(0.f);
    EscapeBool = true;
    eng::GameObject* scene = Prefs().Level() > 5 ? secondGameOverScen : GameOverScenObj;
    eng::SetActive(scene, true);
    StageCapture(scene, TheifObjParent);
    if (FadeImageScript)
        FadeImageScript->GameOverFaderFunction();
    else
        RewardedAfterCapture();
}

void GameManager::RewardedAfterCapture() {
    if (outcome_ != Outcome::Captured) return;  // revived meanwhile, or no capture at all
    AdsManager* ads = AdsManager::Instance(world());
    if (ads && ads->isRewardedAvailable())
        StartSequence("RewardPanelShowDelay", RewardPanelShowDelay());
    else
        StartSequence("waitGameOver", waitGameOver());
}

eng::Sequence GameManager::RewardPanelShowDelay() {
    co_await eng::Seconds(2.0);
    eng::SetActive(RewardedPanel, true);
    // 200 steps of 0.005 are 5 s of game time: each 0.025-s wait runs to the step's own deadline,
    // so frames that end late (at 60 fps every wait would take two) do not stretch the countdown.
    double deadline = world().time().time;
    // Without a bar the countdown still runs its steps on a bar of its own.
    float fill = ReviveImageFiller ? ReviveImageFiller->fillAmount() : 0.f;
    for (;;) {
        if (!EscapeBool) co_return;
        if (ReviveImageFiller) fill = ReviveImageFiller->fillAmount();
        // Single precision on purpose: 200 steps of 0.005 stay just below 1, the 201st clamps to 1.
        fill = std::clamp(fill + 0.005f, 0.f, 1.f);
        if (ReviveImageFiller) {
            ReviveImageFiller->SetFillAmount(fill);
            fill = ReviveImageFiller->fillAmount();
        }
        if (fill == 1.f) {
            if (RevardedBtn)
                if (auto* b = RevardedBtn->GetComponent<eng::ui::Button>()) b->interactable = false;
            eng::SetActive(RewardedRevivePanel, false);
            GameOverFunctionBtn();
            co_return;
        }
        deadline += 0.025;
        eng::World& w = world();
        co_await eng::WaitUntil([&w, deadline] { return w.time().time >= deadline - 1e-9; });
    }
}

void GameManager::CoRutineStopFunction() {
    StopSequence("RewardPanelShowDelay");
    EscapeBool = false;
    eng::SetActive(RewardedPanel, false);
    eng::SetActive(pnGameOver, false);
    // Also called by the revive when its reward is paid: nothing is awaited any more.
    if (reviveAsked_) EndReviveWait();
}

void GameManager::btn_DeclineRevive() {
    StopSequence("RewardPanelShowDelay");
    if (RevardedBtn)
        if (auto* b = RevardedBtn->GetComponent<eng::ui::Button>()) b->interactable = false;
    eng::SetActive(RewardedRevivePanel, false);
    GameOverFunctionBtn();
}

void GameManager::GameOverFunctionBtn() {
    StartSequence("waitGameOver", waitGameOver());
}

eng::Sequence GameManager::waitGameOver() {
    eng::SetActive(pnGameOver, true);
    co_return;
}

// ---- rewarded videos ----------------------------------------------------------------------------

void GameManager::X2FunctionBtn(int a) {
    CoRutineStopFunction();
    RewardedVideoScript* rv = RewardedVideoScript::_instance;
    AdsManager* ads = AdsManager::Instance(world());
    const bool ready = ads && ads->isRewardedAvailable();
    if (rv) {
        rv->RvInt = a;
        rv->BtnForRewardedVideo();
    }
    if (a != kRewardRevive) return;
    // The revive offer is gone now: unless the revive gets paid, leave the player a way out.
    auto* sdk = world().services().Get<eng::ads::MediationSdk>();
    if (!rv || !ready || !sdk) {
        GameOverFunctionBtn();
        return;
    }
    reviveAsked_ = true;
    reviveHidden_ = sdk->events().rewardedHidden.Add([this](const std::string&) { OnReviveVideoClosed(); });
    reviveDisplayFailed_ = sdk->events().rewardedDisplayFailed.Add(
        [this](const std::string&, const eng::ads::AdError&) { OnReviveVideoClosed(); });
}

void GameManager::OnReviveVideoClosed() {
    reviveHidden_.Reset();
    reviveDisplayFailed_.Reset();
    if (reviveAsked_) StartSequence("WaitReviveVideo", WaitReviveVideo());
}

void GameManager::EndReviveWait() {
    reviveAsked_ = false;
    reviveHidden_.Reset();
    reviveDisplayFailed_.Reset();
    StopSequence("WaitReviveVideo");
}

eng::Sequence GameManager::WaitReviveVideo() {
    // The reward of a watched video may be reported in the same frame as the close, or just
    // after it; a paid revive ends this wait through CoRutineStopFunction.
    co_await eng::NextFrame();
    co_await eng::NextFrame();
    if (!reviveAsked_) co_return;
    reviveAsked_ = false;
    GameOverFunctionBtn();
}

void GameManager::RewardedVideoFunction() {
    AdsManager* ads = AdsManager::Instance(world());
    if (ads && ads->isRewardedAvailable()) ads->ShowRewarded();
}

// ---- leaving, pausing, fading -------------------------------------------------------------------

void GameManager::btn_Next() {
    Preferences& p = Prefs();
    if (p.Level() < levelCount()) p.SetLevel(p.Level() + 1);
    leaving_ = true;
    world().scenes().LoadScene("Load");
}

void GameManager::btn_Replay() {
    leaving_ = true;
    world().scenes().LoadScene("Load");
}

void GameManager::btn_MainMenu() {
    // The fade to the menu runs on scaled time: it must run from a paused or completed level too.
    world().SetTimeScale(1.f);
    leaving_ = true;
    StartSequence("lateMenuGo", lateMenuGo());
}

eng::Sequence GameManager::lateMenuGo() {
    co_await eng::Seconds(0.1);
    FadeToScene(world(), "MainMenu");
}

void GameManager::btn_pause() {
    if (outcome_ != Outcome::None || leaving_) return;
    eng::SetActive(pnGamePlay, false);
    eng::SetActive(pnPause, true);
    SetHold(kHoldPause, true);
}

void GameManager::btn_resume() {
    if (!held(kHoldPause) || leaving_) return;
    eng::SetActive(pnGamePlay, true);
    eng::SetActive(pnPause, false);
    SetHold(kHoldPause, false);
}

void GameManager::ResumeAfterRevive() {
    if (outcome_ != Outcome::Captured) return;
    outcome_ = Outcome::None;
    // The capture's fade is left running by its banner; the next fade must start afresh.
    if (FadeImageScript) FadeImageScript->StopCapture();
    ApplyPlayState();
}

void GameManager::FadeAnimator() {
    if (Faderanimator) {
        // Off and on again: a fade asked for while one still runs starts from its beginning.
        Faderanimator->SetEnabled(false);
        Faderanimator->SetEnabled(true);
    }
    StartSequence("FadeDelay", FadeDelay());
}

eng::Sequence GameManager::FadeDelay() {
    co_await eng::Seconds(3.0);
    if (Faderanimator) Faderanimator->SetEnabled(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::GameManager, "GameManager");
