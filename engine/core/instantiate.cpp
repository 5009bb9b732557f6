// World::Instantiate: copies of a subtree through the reflected fields.
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {

// Resolves references written while ScopedRefsById was active: objects of the original subtree
// map to their copies, anything else to the living object with that id. Paths (scene style) are
// accepted as well and looked up from the root objects.
class CloneContext : public FieldContext {
public:
    // Keeps references to the world and both maps, so they must outlive the context.
    CloneContext(const World& w, const std::unordered_map<uint64_t, GameObject*>& copies,
                 const std::unordered_map<const Component*, Component*>& componentCopies)
        : world_(w), copies_(copies), componentCopies_(componentCopies) {}

    Component* ResolveComponent(const nlohmann::json& ref, const TypeInfo& type,
                                std::string& error) override {
        if (ref.is_object() && ref.contains("#id") && ref.contains("#component") &&
            ref["#component"].is_number_unsigned()) {
            const GameObject* original = FindById(ref["#id"].get<uint64_t>());
            // The index counts in the original's component list. It cannot be applied to the
            // copy's list, where skipped components would shift the later positions, so the
            // original component is found first and then mapped.
            const size_t index = ref["#component"].get<size_t>();
            if (original && index < original->components().size()) {
                const Component* c = original->components()[index].get();
                if (auto it = componentCopies_.find(c); it != componentCopies_.end()) return it->second;
                // Reached for a component outside the subtree, or one inside it that was not
                // copied: the reference then stays on the original, provided it has the wanted
                // type and is not destroyed.
                if (c->type().IsA(type) && !c->destroyed()) return const_cast<Component*>(c);
            }
        }
        return FieldContext::ResolveComponent(ref, type, error);
    }

    GameObject* ResolveObject(const nlohmann::json& ref, std::string& error) override {
        if (ref.is_object() && ref.contains("#id") && ref["#id"].is_number_unsigned()) {
            const uint64_t id = ref["#id"].get<uint64_t>();
            // The copies come first because the originals are still in the world, and FindById
            // would return them for the same id.
            if (auto it = copies_.find(id); it != copies_.end()) return it->second;
            if (GameObject* o = FindById(id); o && !o->destroyed()) return o;
            error = "the referenced object no longer exists";
            return nullptr;
        }
        if (ref.is_string()) {
            const std::string path = ref.get<std::string>();
            const auto slash = path.find('/');
            // For "Door/Hinge" the root is "Door" and the rest, "Hinge", is looked up below it.
            // Without a slash, substr takes the whole string as the root name.
            const std::string root = path.substr(0, slash);
            for (const auto& o : world_.objects()) {
                // Root names need not be unique, so when the child path is not found under one
                // match the loop goes on to the next.
                if (o->parent() || o->destroyed() || o->name() != root) continue;
                if (slash == std::string::npos) return o.get();
                if (GameObject* c = o->FindChild(std::string_view(path).substr(slash + 1))) return c;
            }
        }
        error = "reference to nothing: " + ref.dump();
        return nullptr;
    }

private:
    GameObject* FindById(uint64_t id) {
        // The index is filled on the first lookup and then reused, so objects created later are
        // not found. It also holds destroyed objects, which is why the callers check for them.
        if (byId_.empty())
            for (const auto& o : world_.objects()) byId_[o->id()] = o.get();
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

    const World& world_;
    const std::unordered_map<uint64_t, GameObject*>& copies_;
    const std::unordered_map<const Component*, Component*>& componentCopies_;
    std::unordered_map<uint64_t, GameObject*> byId_;
};

// Copies the object tree without its components, each parent before its children because a child
// is created under its parent's copy. Fills copies with original id to new object, which the later
// passes rely on.
GameObject& CopyObjects(World& w, const GameObject& src, GameObject* parent,
                        std::unordered_map<uint64_t, GameObject*>& copies) {
    GameObject& o = w.CreateObject(src.name(), parent);
    copies[src.id()] = &o;
    o.SetTag(src.tag());
    o.SetLayer(src.layer());
    // Takes the object's own flag, not its state in the hierarchy, so a child that is inactive
    // only because of its parent is not switched off itself.
    o.SetActive(src.activeSelf());
    // The pose is local, so under a different parent the copy keeps its offset but can land
    // elsewhere in the world.
    o.transform().SetLocalPose(src.transform().localPosition(), src.transform().localRotation());
    o.transform().SetLocalScale(src.transform().localScale());
    for (const GameObject* child : src.children())
        if (!child->destroyed()) CopyObjects(w, *child, &o, copies);
    return o;
}

}  // namespace

GameObject& World::Instantiate(const GameObject& original, GameObject* parent) {
    // Paired with EndBuild at the end; a return added in between would leave the build open.
    BeginBuild();
    std::unordered_map<uint64_t, GameObject*> copies;
    GameObject& root = CopyObjects(*this, original, parent, copies);

    // Every component is added before any field is set, so references to objects and components
    // within the subtree resolve to the copies.
    std::vector<std::pair<const Component*, Component*>> made;
    std::vector<const GameObject*> stack{&original};
    while (!stack.empty()) {
        const GameObject* src = stack.back();
        stack.pop_back();
        // at() finds an entry for each object visited, because this walk and CopyObjects skip
        // destroyed children by the same test. Changing one without the other would make it throw.
        GameObject* dst = copies.at(src->id());
        for (const auto& c : src->components()) {
            if (c->destroyed()) continue;
            const TypeInfo& t = c->type();
            // Only this component is left out; the rest of the object is still copied.
            if (!t.create) {
                log::Error("'{}': component {} cannot be copied (not creatable by name)", src->Path(),
                           t.name);
                continue;
            }
            Component& copy = dst->AddComponentOfType(t);
            copy.SetEnabled(c->enabled());
            made.emplace_back(c.get(), &copy);
        }
        // Pushed in reverse so that the first child is popped first: children A, B go on as B, A,
        // and A's whole subtree is handled before B.
        for (auto it = src->children().rbegin(); it != src->children().rend(); ++it)
            if (!(*it)->destroyed()) stack.push_back(*it);
    }
    std::unordered_map<const Component*, Component*> componentCopies;
    // The map serves lookups by original, while made keeps the order in which components were
    // added for the pass that sets fields.
    for (auto [src, copy] : made) componentCopies[src] = copy;
    CloneContext ctx(*this, copies, componentCopies);
    for (auto [src, copy] : made) {
        const TypeInfo& t = src->type();
        for (const FieldInfo& f : t.fields) {
            nlohmann::json value;
            {
                // Active only while the value is read, so references are written as ids for ctx to
                // resolve; it ends before the copy's field is set.
                ScopedRefsById byId;
                value = f.get(src);
            }
            std::string err;
            // A field that fails is logged and the remaining ones are still copied, so one bad
            // reference does not abort the whole copy.
            if (!f.set(copy, value, ctx, err))
                log::Error("'{}': copying {}.{} failed: {}", src->gameObject().Path(), t.name, f.name, err);
        }
    }
    EndBuild();
    return root;
}

}  // namespace eng
