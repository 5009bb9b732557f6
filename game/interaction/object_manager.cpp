/*
 * Keeps carried objects in numbered slots, looks among them for the level's desired one and puts
 * dropped ones back on the floor. One index ties together an object, its stored name and its
 * button. AddObjectInList fills a slot and leaves a RegistrySlotWatch on the object, so that
 * ForgetWatch can empty the slot on deletion. ISobjhave links the rest: the check sets it,
 * dropping the desired object clears it, and the message sequence reads it after its waits to
 * choose the text.
 */
#include "game/interaction/object_manager.h"

#include <algorithm>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/interaction/pick_able_object_script.h"
#include "game/interaction/registry_slot_watch.h"
#include "game/save/preferences.h"

namespace game {

ObjectManager* ObjectManager::_instance = nullptr;

ObjectManager::~ObjectManager() {
    // Watches sit on other objects and can outlive this manager, so their back pointers are cut
    // first.
    Unwatch();
    if (_instance == this) _instance = nullptr;
}

void ObjectManager::Awake() {
    _instance = this;
}

void ObjectManager::OnDestroy() {
    // Another manager may have taken over _instance in its own Awake; only the current holder
    // clears it.
    if (_instance == this) _instance = nullptr;
}

void ObjectManager::Unwatch() {
    for (RegistrySlotWatch* w : watches_) w->manager = nullptr;
    watches_.clear();
}

void ObjectManager::ForgetWatch(RegistrySlotWatch& w) {
    // The watch is going away with its object, so its pointer must leave the list before Unwatch
    // could write through it.
    std::erase(watches_, &w);
    for (auto& slot : ObjectPickable)
        if (slot == &w.gameObject()) slot = nullptr;
}

eng::GameObject* ObjectManager::SlotObject(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= ObjectPickable.size()) return nullptr;
    eng::GameObject* o = ObjectPickable[static_cast<size_t>(i)];
    // An object marked destroyed may still have its pointer in the slot; reading it as empty lets
    // the slot be filled again.
    return o && !o->destroyed() ? o : nullptr;
}

bool ObjectManager::DesiredName(std::string& out) const {
    const int level = Preferences::Instance().Level();
    // Levels count from 1 and the list from 0: with two names, level 2 reads index 1 and level 3
    // returns false, leaving `out` untouched.
    if (level < 1 || static_cast<size_t>(level) > NamesOfObjectPicable.size()) return false;
    out = NamesOfObjectPicable[static_cast<size_t>(level - 1)];
    return true;
}

// The two optional arguments are independent: a null sprite keeps the picture, and an empty
// interactable keeps the button's state. Slots without a button are ignored.
void ObjectManager::SetButton(size_t slot, const std::string* sprite, std::optional<bool> interactable) {
    if (slot >= PickupBtns.size() || !PickupBtns[slot]) return;
    eng::GameObject* btn = PickupBtns[slot];
    if (sprite)
        if (auto* img = btn->GetComponent<eng::ui::Image>()) img->sprite = *sprite;
    if (interactable)
        if (auto* b = btn->GetComponent<eng::ui::Button>()) b->interactable = *interactable;
}

bool ObjectManager::Holds(const eng::GameObject* obj) const {
    for (size_t i = 0; i < ObjectPickable.size(); ++i)
        if (obj && SlotObject(static_cast<int>(i)) == obj) return true;
    return false;
}

bool ObjectManager::AddObjectInList(eng::GameObject* obj, const std::string& name) {
    if (!obj) return false;
    // Starting as true skips the loop below, so the slot and its stored name stay as they are and
    // only the pictures are refreshed.
    bool stored = Holds(obj);  // never twice: a second pick of a carried object stores nothing
    for (size_t i = 0; i < ObjectPickable.size() && !stored; ++i) {
        if (SlotObject(static_cast<int>(i))) continue;
        ObjectPickable[i] = obj;
        // The name list may be shorter than the slot list, so it grows just far enough to take
        // index i.
        if (i >= NameObjectPickable.size()) NameObjectPickable.resize(i + 1);
        NameObjectPickable[i] = name;
        bool watched = false;
        // Dropping leaves the watch on the object, so a later pick finds it here and adds no
        // second one.
        for (auto* w : obj->GetComponents<RegistrySlotWatch>()) watched = watched || w->manager == this;
        if (!watched) {
            auto& w = obj->AddComponent<RegistrySlotWatch>();
            w.manager = this;
            watches_.push_back(&w);
        }
        eng::log::Debug("registry: {} stored in slot {}", name, i);
        stored = true;
    }
    ObjectImagesToShowInInvenory();
    if (!stored) {
        eng::log::Debug("registry: no free slot for {}", name);
        StartSequence("DelayInshowingTextIfFull", DelayInshowingTextIfFull());
    }
    return stored;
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

// Recognition needs two matches: the object's name must equal a sprite's name and also the level's
// desired name.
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
                    // Passing no interactable value changes the picture only.
                    SetButton(i, &sprite, std::nullopt);
                    eng::SetActive(actionButton, true);
                    // There may be fewer buttons than slots; the null stored then is tested in
                    // ButtonIntractiveFalseIfActionPerform.
                    ButtonToStoreActionObj = i < PickupBtns.size() ? PickupBtns[i] : nullptr;
                }
            } else if (!ISobjhave) {
                StartMessage();
            }
        }
    }
}

eng::GameObject* ObjectManager::InstructionBox() const {
    return InstructionForObjectIfNotPickable ? InstructionForObjectIfNotPickable->gameObject().parent()
                                             : nullptr;
}

void ObjectManager::HideInstruction() {
    StopSequence("DelayInshowingTextIfNotPickable");
    StopSequence("DelayInshowingTextIfFull");
    eng::SetActive(InstructionBox(), false);
}

eng::Sequence ObjectManager::DelayInshowingTextIfFull() {
    // A waiting "Find the desired Object" message would otherwise overwrite this text or hide the
    // box before its 2 s are over.
    StopSequence("DelayInshowingTextIfNotPickable");
    eng::GameObject* box = InstructionBox();
    eng::SetActive(box, true);
    if (InstructionForObjectIfNotPickable) InstructionForObjectIfNotPickable->text = kFullText;
    co_await eng::Seconds(2.0);
    eng::SetActive(box, false);
}

eng::Sequence ObjectManager::DelayInshowingTextIfNotPickable() {
    eng::GameObject* box = InstructionBox();
    co_await eng::Seconds(0.5);
    // ISobjhave is read after the wait, not at the start, so a check that recognises the object
    // later in the same pass already leads to the "Press the button" text.
    if (!ISobjhave) {
        eng::SetActive(box, true);
        if (InstructionForObjectIfNotPickable)
            InstructionForObjectIfNotPickable->text = "Find the desired Object";
        co_await eng::Seconds(3.0);
        eng::SetActive(box, false);
        // Read again because the object may have been recognised during the 3 s; if so, the second
        // message follows directly.
        if (!ISobjhave) co_return;
    }
    eng::SetActive(box, true);
    if (InstructionForObjectIfNotPickable)
        InstructionForObjectIfNotPickable->text = "Press the button to perform action";
    co_await eng::Seconds(2.0);
    eng::SetActive(box, false);
}

namespace {

// How far ahead of the player a dropped object lands, how far from a wall it keeps, and the
// height above the player's feet from which the floor is looked for.
constexpr float kDropAhead = 0.6f;
constexpr float kWallClearance = 0.25f;
constexpr float kProbeHeight = 1.0f;
constexpr float kProbeDepth = 3.0f;

// Height of an object's pivot above the floor it rests on: the bottom of its first solid box
// collider (an upright box), or a hand's breadth for an object with only a trigger volume.
float RestHeight(const eng::GameObject& obj) {
    // The collider's bottom lies at center.y - size.y / 2, so the negated value is the pivot's
    // height above it. With size 0.4, centre 0.1 and scale 2 this gives (0.2 - 0.1) * 2 = 0.2.
    for (const auto* box : obj.GetComponents<eng::BoxCollider>())
        if (!box->isTrigger) return (box->size.y * 0.5f - box->center.y) * obj.transform().lossyScale().y;
    return 0.05f;
}

}  // namespace

eng::Vec3 ObjectManager::DropPoint(const eng::GameObject& obj) const {
    const eng::Vec3 carried = obj.transform().position();
    // The carrier: the player's body (tagged "Player") above the object, else its parent.
    const eng::GameObject* body = obj.parent();
    for (const eng::GameObject* a = obj.parent(); a; a = a->parent())
        if (a->CompareTag("Player")) {
            body = a;
            break;
        }
    auto* physics = world().services().Get<eng::PhysicsWorld>();
    // With no carrier or no physics world there is nothing to probe, so the object keeps its x and
    // z at a fixed height of 0.5.
    if (!body || !physics) return {carried.x, 0.5f, carried.z};
    const float rest = RestHeight(obj);
    const eng::Vec3 feet = body->transform().position();
    eng::Vec3 ahead = body->transform().forward();
    ahead.y = 0.f;
    // A body facing straight up or down leaves almost no horizontal direction, and normalising a
    // zero vector would give NaN; world +Z stands in.
    ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : eng::Vec3(0.f, 0.f, 1.f);
    const eng::Vec3 chest = feet + eng::Vec3(0.f, kProbeHeight, 0.f);
    eng::RaycastHit hit;
    float reach = kDropAhead;
    // The ray is 0.85 long, the drop distance plus the clearance. A wall at 0.5 shortens the reach
    // to 0.25, and one at 0.1 gives 0 instead of a point behind the player. Trigger volumes don't
    // count as walls.
    if (physics->Raycast(chest, ahead, kDropAhead + kWallClearance, hit, eng::kAllLayers,
                         eng::QueryTriggers::Ignore))
        reach = std::max(0.f, hit.distance - kWallClearance);
    const eng::Vec3 spot = chest + ahead * reach;
    // Starting 1 above the feet keeps the probe under the ceiling of the player's own storey; its
    // length of 3 finds floors down to 2 below the feet.
    if (physics->Raycast(spot, {0.f, -1.f, 0.f}, kProbeDepth, hit, eng::kAllLayers,
                         eng::QueryTriggers::Ignore))
        return hit.point + eng::Vec3(0.f, rest, 0.f);
    // No floor in range: the object rests level with the player's feet.
    return {spot.x, feet.y + rest, spot.z};
}

void ObjectManager::DropPickAbleObjBtn(int i) {
    eng::GameObject* obj = SlotObject(i);
    if (!obj) return;  // an empty slot's button has nothing to drop
    // Must come before the detaching below: DropPoint climbs the object's parents to find the
    // player, and without a parent it would fall back to the fixed height.
    obj->transform().SetPosition(DropPoint(*obj));
    if (auto* walkIn = obj->GetComponent<pickAbleObjectScript>()) walkIn->Dropped();
    obj->SetActive(true);
    obj->SetParent(nullptr, true);
    SetButton(static_cast<size_t>(i), nullptr, false);
    std::string desired;
    // Dropping any other object leaves the recognition standing.
    if (DesiredName(desired) && obj->name() == desired) ISobjhave = false;
    // The slot is emptied last, after its object has been placed and its button switched off.
    ObjectPickable[static_cast<size_t>(i)] = nullptr;
    eng::log::Debug("registry: slot {} dropped", i);
}

void ObjectManager::ButtonIntractiveFalseIfActionPerform() {
    // Runs before the test below, so the messages end even when no button was remembered.
    HideInstruction();
    if (!ButtonToStoreActionObj) return;
    if (auto* b = ButtonToStoreActionObj->GetComponent<eng::ui::Button>()) b->interactable = false;
}

void ObjectManager::AddInfoInInventryImagesClass() {
    // The shorter list sets the limit: three names and five images switch on the first three
    // images.
    for (size_t i = 0; i < NameObjectPickable.size() && i < Images.size(); ++i)
        eng::SetActive(Images[i], true);
}

}  // namespace game

PH_REGISTER_COMPONENT_AS(game::ObjectManager, "ObjectManager");
