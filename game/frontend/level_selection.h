#pragma once
// LevelSelection: the level-selection screen. One button per level, open up to LevelUnlock of
// the save data, locked above it. A locked button's component is disabled (it ignores presses)
// and its child "lock" shows the lock picture; an open one is enabled, its "lock" child hidden and
// its "Image" child shown. The scene should start every button with "lock" shown and "Image"
// hidden. A level button stores its level as Level and fades to "Load"; Back fades to the menu.
//
// Designer fields:
//   levels              the level buttons; element i is the button of level i + 1
//   lockSprite          picture (file under assets/) of every locked level when multipleLocks is false
//   multipleLocks       each locked level shows its own picture from multipleLockSprite
//   multipleLockSprite  per-level lock pictures, element i for level i + 1; a level without an
//                       entry gets lockSprite (logged)
//
//   lockedNotice        label that answers a press on a locked level ("Level 4 opens when you
//                       finish level 3"), shown for 3 s; may be unset
//
// A locked button keeps its Button disabled; a transparent child "LockedTap" made at start takes
// its presses and shows the answer. An open level that was won shows its stars (the child
// "Stars" with "Star1".."Star3": filled up to the stars of its best time, game/save/best_times.h).
//
// Buttons bind "btnSelectLevel(N)" for N in 1..kMaxButtons (the level each button passes).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class LevelSelection : public eng::Component {
public:
    static constexpr const char* kLoadScene = "Load";
    static constexpr const char* kMenuScene = "MainMenu";

    std::vector<eng::ui::Button*> levels;
    std::string lockSprite;
    bool multipleLocks = false;
    std::vector<std::string> multipleLockSprite;
    eng::ui::Text* lockedNotice = nullptr;
    static constexpr double kNoticeSeconds = 3.0;

    // A level button: stores `levelNum` as Level (saved at once), then fades to "Load".
    void btnSelectLevel(int levelNum);
    void btn_back();
    void FaderScenFunction(const std::string& NextSceneName);

    void Start() override;

    template <int N>
    void btnSelectLevelN() {
        btnSelectLevel(N);
    }

    static void Reflect(eng::TypeBuilder<LevelSelection>& t);

    // What a press on locked level `level` answers.
    static std::string LockedText(int level);

private:
    void SetUpLocks();
    void ShowStars(eng::ui::Button& button, int level);
    void AnswerLocked(int level);
    eng::Sequence HideNotice();
};

}  // namespace game
