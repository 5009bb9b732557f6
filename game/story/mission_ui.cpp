/*
 * Shows the stored level's mission text and holds play while the panel is open; opening refills
 * the text, and closing releases the hold.
 */
#include "game/story/mission_ui.h"

#include "engine/core/object.h"
#include "game/level/game_manager.h"
#include "game/save/preferences.h"

namespace game {

std::string MissionUI::CurrentMission() const {
    const int index = Preferences::Instance().Level() - 1;
    // Level 1 reads entry 0; with 10 texts, level 11 gives index 10 and an empty string.
    if (index < 0 || index >= static_cast<int>(missions.size())) return {};
    return missions[static_cast<size_t>(index)];
}

void MissionUI::Hold(bool on) {
    if (GameManager::_instance) GameManager::_instance->SetHold(GameManager::kHoldBriefing, on);
}

void MissionUI::Start() {
    if (panelMission) panelMission->SetActive(true);
    if (txtMission) txtMission->text = CurrentMission();
    if (RawImage) RawImage->SetActive(true);
    // Without a panel no hold is taken, since there would be no briefing to close and so release
    // it.
    Hold(panelMission != nullptr);
}

void MissionUI::btnOpenBriefing() {
    if (panelMission) panelMission->SetActive(true);
    if (txtMission) txtMission->text = CurrentMission();
    Hold(panelMission != nullptr);
}

void MissionUI::btnCloseBriefing() {
    if (panelMission) panelMission->SetActive(false);
    Hold(false);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::MissionUI, "MissionUI");
