#pragma once
// PlayerDestinationObjScript: the trigger volume of the action place. The player (tag "Player")
// walking in shows the action button at once in level 1, or runs the registry's check in levels
// 2 to 10 (which shows the button when the desired object is carried); other levels do nothing.
// Walking out hides the action button and, with IFobjHave, deactivates the place for good.
//
// Designer fields:
//   ActionBtn                    the action button (the same one as ObjectManager's actionButton)
//   InventrySystem, NamesOfObjectToFindInLevel   kept for the scene; nothing reads them
//   IFobjHave                    deactivate the place on the player's first exit
#include <string>

#include "engine/core/component.h"

namespace game {

class PlayerDestinationObjScript : public eng::Component {
public:
    eng::GameObject* ActionBtn = nullptr;
    eng::GameObject* InventrySystem = nullptr;
    std::string NamesOfObjectToFindInLevel;
    bool IFobjHave = false;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static void Reflect(eng::TypeBuilder<PlayerDestinationObjScript>& t) {
        using T = PlayerDestinationObjScript;
        t.Field("ActionBtn", &T::ActionBtn)
            .Field("InventrySystem", &T::InventrySystem)
            .Field("NamesOfObjectToFindInLevel", &T::NamesOfObjectToFindInLevel)
            .Field("IFobjHave", &T::IFobjHave);
    }
};

}  // namespace game
