#include "game/story/mission_ui.h"

#include "engine/core/object.h"
#include "game/save/preferences.h"

namespace game {

std::string MissionUI::CurrentMission() const {
    const int index = Preferences::Instance().Level() - 1;
    if (index < 0 || index >= static_cast<int>(missions.size())) return {};
    return missions[static_cast<size_t>(index)];
}

void MissionUI::Start() {
    if (panelMission) panelMission->SetActive(true);
    if (txtMission) txtMission->text = CurrentMission();
    if (RawImage) RawImage->SetActive(true);
}

void MissionUI::btnOpenBriefing() {
    if (panelMission) panelMission->SetActive(true);
    if (txtMission) txtMission->text = CurrentMission();
}

void MissionUI::btnCloseBriefing() {
    if (panelMission) panelMission->SetActive(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MissionUI, "MissionUI");
