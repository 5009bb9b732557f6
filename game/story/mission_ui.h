#pragma once
// MissionUI: the mission briefing of the current level, a panel with the level's mission text.
// It opens when the component starts and on request (the briefing button, and the revive), and
// closes with its close button. While it is open the level stands still: it holds the
// GameManager's play (time scale 0, no thief moves or catches, the player's controls still).
//
// Designer fields (references may be unset; what they would show is then skipped):
//   txtMission    label of the mission text
//   panelMission  the briefing panel
//   RawImage      object activated together with the briefing when the level starts
//   missions      mission text per level (the text of level n at n - 1); a level without one
//                 shows an empty text
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/text.h"

namespace game {

class MissionUI : public eng::Component {
public:
    eng::ui::Text* txtMission = nullptr;
    eng::GameObject* panelMission = nullptr;
    eng::GameObject* RawImage = nullptr;
    std::vector<std::string> missions;

    // Opens the panel with the stored level's mission text (RawImage is left as it is).
    void btnOpenBriefing();
    void btnCloseBriefing();
    // The stored level's mission text, or "" when `missions` has none for it.
    std::string CurrentMission() const;

    void Start() override;

    static void Reflect(eng::TypeBuilder<MissionUI>& t) {
        t.Field("txtMission", &MissionUI::txtMission)
            .Field("panelMission", &MissionUI::panelMission)
            .Field("RawImage", &MissionUI::RawImage)
            .Field("missions", &MissionUI::missions)
            .Op("btnOpenBriefing", &MissionUI::btnOpenBriefing)
            .Op("btnCloseBriefing", &MissionUI::btnCloseBriefing);
    }

private:
    void Hold(bool on);
};

}  // namespace game
