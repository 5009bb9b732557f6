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
// Buttons bind "btnSelectLevel(N)" for N in 1..kMaxButtons (the level each button passes).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"

namespace game {

class LevelSelection : public eng::Component {
public:
    static constexpr const char* kLoadScene = "Load";
    static constexpr const char* kMenuScene = "MainMenu";

    std::vector<eng::ui::Button*> levels;
    std::string lockSprite;
    bool multipleLocks = false;
    std::vector<std::string> multipleLockSprite;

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

private:
    void SetUpLocks();
};

}  // namespace game
