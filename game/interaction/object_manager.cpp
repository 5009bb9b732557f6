#include "game/interaction/object_manager.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/interaction/registry_slot_watch.h"
#include "game/save/preferences.h"

namespace game {

ObjectManager* ObjectManager::_instance = nullptr;

namespace {
void SetActive(eng::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

ObjectManager::~ObjectManager() {
    Unwatch();
    if (_instance == this) _instance = nullptr;
}

void ObjectManager::Awake() {
    _instance = this;
}

void ObjectManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

void ObjectManager::Unwatch() {
    for (RegistrySlotWatch* w : watches_) w->manager = nullptr;
    watches_.clear();
}

void ObjectManager::ForgetWatch(RegistrySlotWatch& w) {
    std::erase(watches_, &w);
    for (auto& slot : ObjectPickable)
        if (slot == &w.gameObject()) slot = nullptr;
}

eng::GameObject* ObjectManager::SlotObject(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= ObjectPickable.size()) return nullptr;
    eng::GameObject* o = ObjectPickable[static_cast<size_t>(i)];
    return o && !o->destroyed() ? o : nullptr;
}

bool ObjectManager::DesiredName(std::string& out) const {
    const int level = Preferences::Instance().Level();
    if (level < 1 || static_cast<size_t>(level) > NamesOfObjectPicable.size()) return false;
    out = NamesOfObjectPicable[static_cast<size_t>(level - 1)];
    return true;
}

void ObjectManager::SetButton(size_t slot, const std::string* sprite, std::optional<bool> interactable) {
    if (slot >= PickupBtns.size() || !PickupBtns[slot]) return;
    eng::GameObject* btn = PickupBtns[slot];
    if (sprite)
        if (auto* img = btn->GetComponent<eng::ui::Image>()) img->sprite = *sprite;
    if (interactable)
        if (auto* b = btn->GetComponent<eng::ui::Button>()) b->interactable = *interactable;
}

void ObjectManager::AddObjectInList(eng::GameObject* obj, const std::string& name) {
    if (!obj) return;
    for (size_t i = 0; i < ObjectPickable.size(); ++i) {
        if (SlotObject(static_cast<int>(i))) continue;
        ObjectPickable[i] = obj;
        if (i >= NameObjectPickable.size()) NameObjectPickable.resize(i + 1);
        NameObjectPickable[i] = name;
        bool watched = false;
        for (auto* w : obj->GetComponents<RegistrySlotWatch>()) watched = watched || w->manager == this;
        if (!watched) {
            auto& w = obj->AddComponent<RegistrySlotWatch>();
            w.manager = this;
            watches_.push_back(&w);
        }
        eng::log::Debug("registry: {} stored in slot {}", name, i);
        break;
    }
    ObjectImagesToShowInInvenory();
}

void ObjectManager::ObjectImagesToShowInInvenory() {
    for (size_t i = 0; i < ObjectPickable.size(); ++i) {
        eng::GameObject* o = SlotObject(static_cast<int>(i));
        if (!o) continue;
        for (const std::string& sprite : SpritesOfObjectPickable)
            if (o->name() == eng::ui::SpriteName(sprite)) SetButton(i, &sprite, true);
    }
}

void ObjectManager::StartMessage() {
    StartSequence("DelayInshowingTextIfNotPickable", DelayInshowingTextIfNotPickable());
}

void ObjectManager::ChkIfDesireObjectIsCollectedOrNot() {
    for (size_t i = 0; i < ObjectPickable.size(); ++i) {
        eng::GameObject* o = SlotObject(static_cast<int>(i));
        if (!o) {
            if (!ISobjhave) {
                StartMessage();
                return;
            }
            continue;
        }
        for (const std::string& sprite : SpritesOfObjectPickable) {
            if (o->name() == eng::ui::SpriteName(sprite)) {
                std::string desired;
                if (DesiredName(desired) && o->name() == desired) {
                    ISobjhave = true;
                    SetButton(i, &sprite, std::nullopt);
                    SetActive(actionButton, true);
                    ButtonToStoreActionObj = i < PickupBtns.size() ? PickupBtns[i] : nullptr;
                }
            } else if (!ISobjhave) {
                StartMessage();
            }
        }
    }
}

eng::Sequence ObjectManager::DelayInshowingTextIfNotPickable() {
    eng::GameObject* box = InstructionForObjectIfNotPickable
                               ? InstructionForObjectIfNotPickable->gameObject().parent()
                               : nullptr;
    co_await eng::Seconds(0.5);
    if (!ISobjhave) {
        SetActive(box, true);
        if (InstructionForObjectIfNotPickable)
            InstructionForObjectIfNotPickable->text = "Find the desired Object";
        co_await eng::Seconds(3.0);
        SetActive(box, false);
        if (!ISobjhave) co_return;
    }
    SetActive(box, true);
    if (InstructionForObjectIfNotPickable)
        InstructionForObjectIfNotPickable->text = "Press the button to perform action";
    co_await eng::Seconds(2.0);
    SetActive(box, false);
}

void ObjectManager::DropPickAbleObjBtn(int i) {
    eng::GameObject* obj = SlotObject(i);
    if (!obj) return;  // an empty slot's button has nothing to drop
    const eng::Vec3 p = obj->transform().position();
    obj->transform().SetPosition({p.x, 0.5f, p.z});
    obj->SetActive(true);
    obj->SetParent(nullptr, true);
    SetButton(static_cast<size_t>(i), nullptr, false);
    std::string desired;
    if (DesiredName(desired) && obj->name() == desired) ISobjhave = false;
    ObjectPickable[static_cast<size_t>(i)] = nullptr;
    eng::log::Debug("registry: slot {} dropped", i);
}

void ObjectManager::ButtonIntractiveFalseIfActionPerform() {
    if (!ButtonToStoreActionObj) return;
    if (auto* b = ButtonToStoreActionObj->GetComponent<eng::ui::Button>()) b->interactable = false;
}

void ObjectManager::AddInfoInInventryImagesClass() {
    for (size_t i = 0; i < NameObjectPickable.size() && i < Images.size(); ++i) SetActive(Images[i], true);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::ObjectManager, "ObjectManager");
