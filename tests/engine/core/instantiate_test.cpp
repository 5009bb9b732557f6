#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace coretest {
// A template component: a value, a reference inside the template and one outside it.
class Slot : public eng::Component {
public:
    int count = 0;
    std::string label;
    eng::GameObject* icon = nullptr;   // a child of the template
    eng::GameObject* owner = nullptr;  // outside the template
    Slot* sibling = nullptr;           // a component reference inside the template
    int awakes = 0;
    void Awake() override { ++awakes; }
    static void Reflect(eng::TypeBuilder<Slot>& t) {
        t.Field("count", &Slot::count)
            .Field("label", &Slot::label)
            .Field("icon", &Slot::icon)
            .Field("owner", &Slot::owner)
            .Field("sibling", &Slot::sibling);
    }
};
}  // namespace coretest
PH_REGISTER_COMPONENT(coretest::Slot);

namespace {

TEST(Instantiate, CopiesTheSubtreeWithFieldsAndRemapsInnerReferences) {
    eng::World world;
    auto& manager = world.CreateObject("Inventory");
    auto& parent = world.CreateObject("Container");
    parent.transform().SetPosition({100, 0, 0});
    auto& tmpl = world.CreateObject("SlotTemplate");
    tmpl.SetTag("Slot");
    tmpl.transform().SetLocalPosition({1, 2, 3});
    auto& icon = world.CreateObject("Icon", &tmpl);
    auto& extra = world.CreateObject("Extra", &tmpl);
    extra.SetActive(false);
    auto& s = tmpl.AddComponent<coretest::Slot>();
    icon.AddComponent<coretest::Slot>();
    auto& inner = icon.AddComponent<coretest::Slot>();  // the second of its type on the object
    s.count = 7;
    s.label = "cup";
    s.icon = &icon;
    s.owner = &manager;
    s.sibling = &inner;
    inner.SetEnabled(false);

    // Several copies under the same parent share names and paths; each keeps its own references.
    auto& a = world.Instantiate(tmpl, &parent);
    auto& b = world.Instantiate(tmpl, &parent);
    for (eng::GameObject* copy : {&a, &b}) {
        EXPECT_EQ(copy->parent(), &parent);
        EXPECT_EQ(copy->name(), "SlotTemplate");
        EXPECT_EQ(copy->tag(), "Slot");
        EXPECT_EQ(copy->transform().localPosition(), eng::Vec3(1, 2, 3));  // local, not world placement
        ASSERT_EQ(copy->children().size(), 2u);
        EXPECT_FALSE(copy->children()[1]->activeSelf());
        auto* cs = copy->GetComponent<coretest::Slot>();
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(cs->count, 7);
        EXPECT_EQ(cs->label, "cup");
        EXPECT_EQ(cs->icon, copy->children()[0]);
        EXPECT_EQ(cs->owner, &manager);
        EXPECT_EQ(cs->sibling, copy->children()[0]->GetComponents<coretest::Slot>().at(1));
        EXPECT_FALSE(cs->sibling->enabled());
        EXPECT_EQ(cs->awakes, 1);
    }
    EXPECT_NE(a.GetComponent<coretest::Slot>()->icon, b.GetComponent<coretest::Slot>()->icon);
    // The template is untouched.
    EXPECT_EQ(s.icon, &icon);
    EXPECT_EQ(tmpl.children().size(), 2u);
}

TEST(Instantiate, InactiveTemplateGivesAnInactiveCopyAwokenOnActivation) {
    eng::World world;
    auto& tmpl = world.CreateObject("Template");
    tmpl.AddComponent<coretest::Slot>();
    tmpl.SetActive(false);
    auto& copy = world.Instantiate(tmpl, nullptr);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_FALSE(copy.activeInHierarchy());
    EXPECT_EQ(copy.GetComponent<coretest::Slot>()->awakes, 0);
    copy.SetActive(true);
    EXPECT_EQ(copy.GetComponent<coretest::Slot>()->awakes, 1);
}

}  // namespace
