/*
 * Checks the way from scene JSON to objects in a World, and what is reported when the JSON is
 * wrong. The building tests pass text through Load, then look objects up by path and compare tags,
 * fields and resolved references. The failing ones read the list of problems, either joined by
 * Summary or one by one, and check that nothing was built. The last test runs the checker over a
 * temporary folder of scenes and a template library, where problems are collected across files
 * instead of ending at the first bad one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/scene/scene_checker.h"
#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/test_components.h"
#include "tests/support/scene_text.h"

using namespace eng;
using scenetest::Hinge;
using scenetest::ProbeA;

namespace {

// Prepares `text` and, when it has no problems, builds it into `w`.
bool Load(World& w, const std::string& text, std::vector<scene::Problem>& problems) {
    return test::BuildSceneText(w, text, "test.json", PH_TEST_SCENES, problems);
}

GameObject* At(World& w, const std::string& path) {
    return w.FindPath(path);
}

}  // namespace

TEST(SceneLoader, BuildsObjectsComponentsFieldsAndReferences) {
    World w;
    std::vector<scene::Problem> problems;
    // Covers the reference forms: a path from the root ("House/Kitchen/Door"), "./" for a child of
    // the object itself, "." for the object, "../" for a sibling, and "#inner" for one labelled
    // component. A label after the type name also lets an object hold two components of the same
    // type. "speed" is written as a whole number although the field is a float.
    const char* text = R"({
      "objects": [
        { "name": "House", "position": [1, 2, 3], "children": [
            { "name": "Kitchen", "tag": "Room", "active": false, "layer": 4, "rotation": [0, 90, 0], "scale": [2, 2, 2],
              "children": [ { "name": "Door", "components": { "Hinge": { "openAngle": 45.5 }, "Hinge#inner": { "openAngle": 3 } } } ] }
        ] },
        { "name": "Thief", "components": {
            "ProbeA": { "count": 7, "speed": 1, "loud": true, "label": "hi", "offset": [1, 0, -1],
                        "levels": [3, 1, 2], "hints": [ { "text": "look up" }, { "text": "run", "price": 15 } ],
                        "target": "House/Kitchen/Door", "hinge": "House/Kitchen/Door",
                        "points": [ "./Eyes", ".", "../House" ] },
            "ProbeA#second": { "enabled": false, "target": null, "hinge": "House/Kitchen/Door#inner" } },
          "children": [ { "name": "Eyes" } ] }
      ]
    })";
    ASSERT_TRUE(Load(w, text, problems)) << scene::Summary(problems);
    GameObject* kitchen = At(w, "House/Kitchen");
    GameObject* door = At(w, "House/Kitchen/Door");
    GameObject* thief = At(w, "Thief");
    ASSERT_TRUE(kitchen && door && thief);
    EXPECT_EQ(kitchen->tag(), "Room");
    EXPECT_FALSE(kitchen->activeSelf());
    // The door's own flag is never switched off in the text; it is inactive because its parent
    // Kitchen is.
    EXPECT_FALSE(door->activeInHierarchy());
    EXPECT_EQ(kitchen->layer(), 4u);
    // Kitchen gives no position of its own, so its world x is the 1 of House. Scale and rotation
    // are read as local values.
    EXPECT_NEAR(kitchen->transform().position().x, 1.f, 1e-5);
    EXPECT_NEAR(kitchen->transform().localScale().y, 2.f, 1e-5);
    EXPECT_NEAR(kitchen->transform().localEulerAngles().y, 90.f, 1e-3);
    EXPECT_FLOAT_EQ(door->GetComponent<Hinge>()->openAngle, 45.5f);

    // The unlabelled ProbeA is expected first and "ProbeA#second" after it; the checks below index
    // by that order.
    auto probes = thief->GetComponents<ProbeA>();
    ASSERT_EQ(probes.size(), 2u);
    ProbeA& p = *probes[0];
    EXPECT_EQ(p.count, 7);
    EXPECT_FLOAT_EQ(p.speed, 1.f);
    EXPECT_TRUE(p.loud);
    EXPECT_EQ(p.label, "hi");
    EXPECT_EQ(p.offset, Vec3(1, 0, -1));
    EXPECT_EQ(p.levels, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(p.hints.size(), 2u);
    EXPECT_EQ(p.hints[0].price, 10);  // unnamed record fields keep their defaults
    EXPECT_EQ(p.hints[1].price, 15);
    EXPECT_EQ(p.target, door);
    // The path names the object only, so the reference takes its first Hinge, the one with 45.5,
    // and not "#inner".
    EXPECT_EQ(p.hinge, door->GetComponent<Hinge>());
    // In the order of the text: "./Eyes" is the child, "." is Thief itself, and "../House" goes up
    // to the root level and down to House.
    EXPECT_EQ(p.points, (std::vector<GameObject*>{At(w, "Thief/Eyes"), thief, At(w, "House")}));
    EXPECT_FALSE(probes[1]->enabled());
    EXPECT_EQ(probes[1]->hinge, door->GetComponents<Hinge>()[1]);  // by label
    EXPECT_FLOAT_EQ(probes[1]->hinge->openAngle, 3.f);
    EXPECT_EQ(probes[1]->count, 1);  // untouched fields keep the member defaults
}

TEST(SceneLoader, TemplatesWithOverridesNestingAndLibraries) {
    World w;
    std::vector<scene::Problem> problems;
    // "Door" is not defined here, so it comes from the "props" library, both for the direct uses
    // and for "Gear" inside the Thief template. Door2 shows the three kinds of change a use can
    // make: a field set to a new value, a component removed with null, and children merged by name
    // or added.
    const char* text = R"({
      "uses": ["props"],
      "templates": {
        "Thief": { "tag": "Theif", "components": { "ProbeA": { "count": 2, "target": "./Eyes", "hinge": "../Door1" } },
                   "children": [ { "name": "Eyes" }, { "name": "Gear", "template": "Door" } ] }
      },
      "objects": [
        { "template": "Door", "name": "Door1", "position": [1, 0, 0] },
        { "template": "Door", "name": "Door2",
          "components": { "Hinge": { "openAngle": 30 } },
          "children": [ { "name": "Frame", "components": { "Hinge": null } }, { "name": "Extra" } ] },
        { "template": "Thief" },
        { "template": "Thief", "name": "Thief2", "components": { "ProbeA": { "count": 9 } } }
      ]
    })";
    ASSERT_TRUE(Load(w, text, problems)) << scene::Summary(problems);
    GameObject* d1 = At(w, "Door1");
    GameObject* d2 = At(w, "Door2");
    ASSERT_TRUE(d1 && d2);
    EXPECT_EQ(d1->tag(), "Doors");
    // Door1 keeps the library's angle of 90. Door2's 30 is set in its own use and must not leak
    // into the template or into other uses.
    EXPECT_FLOAT_EQ(d1->GetComponent<Hinge>()->openAngle, 90.f);
    EXPECT_FLOAT_EQ(d2->GetComponent<Hinge>()->openAngle, 30.f);
    EXPECT_EQ(At(w, "Door1/Back")->tag(), "B");
    EXPECT_NE(At(w, "Door1/Frame")->GetComponent<Hinge>(), nullptr);
    EXPECT_EQ(At(w, "Door2/Frame")->GetComponent<Hinge>(), nullptr);  // removed by the use
    EXPECT_EQ(d2->children().size(), 3u);                             // Frame merged, Extra added

    GameObject* t1 = At(w, "Thief");  // a use without a name takes the template's name
    GameObject* t2 = At(w, "Thief2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(t1->tag(), "Theif");
    EXPECT_EQ(t1->GetComponent<ProbeA>()->count, 2);
    EXPECT_EQ(t2->GetComponent<ProbeA>()->count, 9);
    // Relative references inside a template resolve per use.
    EXPECT_EQ(t1->GetComponent<ProbeA>()->target, At(w, "Thief/Eyes"));
    EXPECT_EQ(t2->GetComponent<ProbeA>()->target, At(w, "Thief2/Eyes"));
    // Thief2 overrides only "count", so "target" and "hinge" still come from the template:
    // components merge field by field. "../Door1" is resolved from Thief2's own place at the root
    // level.
    EXPECT_EQ(t2->GetComponent<ProbeA>()->hinge, d1->GetComponent<Hinge>());
    EXPECT_EQ(At(w, "Thief2/Gear/Back")->tag(), "B");  // a template inside a template
}

// Every bad file fails as a whole, with one message naming the file, the object and the field.
TEST(SceneLoader, BadFilesFailWholeWithOneMessage) {
    // All the substrings must occur in the joined message; the wording between them is free to
    // change.
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> expected;  // substrings of the message
    };
    // The number cases fail at different stages. 1e999 fits no double, so the parser refuses it
    // and gives a line: 2, because that text has a real line break. 1e300 and -1e39 parse as
    // doubles but pass float's limit of about 3.4e38, and 3000000000 passes the int limit of
    // 2147483647, so these name the field instead. "../.." fails from a root object because the
    // first step already reaches the top.
    const std::vector<Case> cases = {
        {"syntax error", "{ \"objects\": [ { \"name\": \"A\", } ] }", {"test.json:1:", "syntax error"}},
        {"not an object", "[1, 2]", {"test.json", "one JSON object"}},
        {"unknown top key", R"({"objects": [], "objets": []})", {"field 'objets'", "unknown key"}},
        {"unknown component",
         R"({"objects": [{"name": "A", "components": {"Hingee": {}}}]})",
         {"object 'A'", "component 'Hingee'", "unknown component type"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": {"Hinge": {"angle": 3}}}]}]})",
         {"test.json: object 'A/B', component 'Hinge', field 'angle'", "unknown field", "openAngle"}},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"count": "three"}}}]})",
         {"object 'A', component 'ProbeA', field 'count'", "whole number"}},
        {"whole number out of range",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"count": 3000000000}}}]})",
         {"field 'count'", "out of range"}},
        {"negative for unsigned", R"({"objects": [{"name": "A", "layer": -1}]})", {"field 'layer'"}},
        {"number beyond any double",
         "{\"objects\": [\n{\"name\": \"A\", \"components\": {\"ProbeA\": {\"speed\": 1e999}}}]}",
         {"test.json:2:", "number overflow", "1e999"}},
        {"number beyond float",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"speed": 1e300}}}]})",
         {"field 'speed'", "out of range"}},
        {"vector beyond float",
         R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
         {"field 'position'", "out of range"}},
        {"wrong type in record",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"hints": [{"price": 1}, {"price": true}]}}}]})",
         {"field 'hints'", "[1]", "price"}},
        {"reference to nothing",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"target": "House/Nope"}}}]})",
         {"field 'target'", "reference to nothing", "House"}},
        {"reference above root",
         R"({"objects": [{"name": "A", "components": {"ProbeA": {"target": "../.."}}}]})",
         {"field 'target'", "above the root"}},
        {"ambiguous reference",
         R"({"objects": [{"name": "W"}, {"name": "W"}, {"name": "A", "components": {"ProbeA": {"target": "W"}}}]})",
         {"field 'target'", "ambiguous"}},
        {"component missing on target",
         R"({"objects": [{"name": "B"}, {"name": "A", "components": {"ProbeA": {"hinge": "B"}}}]})",
         {"field 'hinge'", "has no Hinge"}},
        {"unknown component label",
         R"({"objects": [{"name": "B", "components": {"Hinge#a": {}}}, {"name": "A", "components": {"ProbeA": {"hinge": "B#b"}}}]})",
         {"field 'hinge'", "no component labelled '#b'"}},
        {"labelled component of another type",
         R"({"objects": [{"name": "B", "components": {"ProbeA#a": {}}}, {"name": "A", "components": {"ProbeA": {"hinge": "B#a"}}}]})",
         {"field 'hinge'", "is not a Hinge"}},
        {"unknown template",
         R"({"objects": [{"name": "A", "template": "Nope"}]})",
         {"object 'A'", "field 'template'", "unknown template"}},
        {"template cycle",
         R"({"templates": {"X": {"template": "Y"}, "Y": {"template": "X"}}, "objects": [{"name": "A", "template": "X"}]})",
         {"uses itself"}},
        {"error inside a template",
         R"({"templates": {"T": {"components": {"Hinge": {"openAngle": "wide"}}}}, "objects": [{"name": "A", "template": "T"}]})",
         {"object 'A' (template 'T'), component 'Hinge', field 'openAngle'", "number"}},
        {"unknown object key",
         R"({"objects": [{"name": "A", "componets": {}}]})",
         {"object 'A'", "field 'componets'", "unknown key"}},
        {"missing name", R"({"objects": [{"tag": "x"}]})", {"field 'name'", "needs a name"}},
        {"slash in name", R"({"objects": [{"name": "a/b"}]})", {"field 'name'"}},
        {"bad vector",
         R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         {"object 'A'", "field 'position'", "3 numbers"}},
        {"persistent child",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
         {"object 'A/B'", "field 'persistent'"}},
        {"missing library", R"({"uses": ["nothere"], "objects": []})", {"field 'uses'", "nothere"}},
        {"library path escape",
         R"({"uses": ["../../etc/passwd"], "objects": []})",
         {"field 'uses'", "not a template library name"}},
    };
    for (const auto& c : cases) {
        World w;
        // The world is not empty at the start, so the count of 1 checked at the end shows that a
        // failed load neither added objects nor cleared what was there.
        w.CreateObject("Running");
        std::vector<scene::Problem> problems;
        EXPECT_FALSE(Load(w, c.text, problems)) << c.what;
        // ASSERT ends the whole test, later cases included, while the EXPECT checks go on to the
        // next case.
        ASSERT_FALSE(problems.empty()) << c.what;
        const std::string msg = scene::Summary(problems);
        for (const auto& e : c.expected)
            EXPECT_NE(msg.find(e), std::string::npos) << c.what << ": '" << e << "' not in: " << msg;
        EXPECT_EQ(w.objectCount(), 1u) << c.what;  // nothing half-loaded
    }
}

TEST(SceneLoader, AFileOverTheSizeCapIsRefusedBeforeParsing) {
    std::vector<scene::Problem> problems;
    std::string big = R"({"objects": [], "comment": ")";
    // The filler alone is as long as the cap; the 28 characters before it and the 2 after it put
    // the text 30 bytes over.
    big.append(scene::kMaxSceneFileBytes, 'x');
    big += "\"}";
    EXPECT_EQ(scene::PrepareSceneText(big, "big.json", PH_TEST_SCENES, {}, problems), nullptr);
    // Exactly one problem: no syntax or unknown key message may follow the one about the size.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text().find("big.json: file too large: 4.0 MiB"), std::string::npos)
        << problems[0].Text();

    const auto dir = std::filesystem::path(::testing::TempDir()) / "scene-size-cap";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read below.
    std::ofstream(dir / "Huge.json") << big;
    // Emptied so that the count below covers this call alone.
    problems.clear();
    // Takes the folder and the scene name without ".json"; the message must still show the file
    // name with it.
    EXPECT_EQ(scene::PrepareSceneFile(dir.string(), "Huge", {}, problems), nullptr);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].Text().find("Huge.json: file too large"), std::string::npos) << problems[0].Text();
    std::filesystem::remove_all(dir);
}

TEST(SceneChecker, ListsEveryProblemOfEveryFile) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Removing it first clears what an earlier process with the same id may have left, since a
    // stray file would change the lists below.
    const fs::path dir = fs::temp_directory_path() / ("ph_check_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Opening the stream truncates, so writing a name again replaces the file. It is closed when
    // the lambda returns.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("Good.json", R"({"objects": [{"name": "A", "components": {"Hinge": {}}}]})");
    write("Bad1.json", R"({"objects": [{"name": "A", "components": {"Nope": {}, "Hinge": {"x": 1}}}]})");
    write("Bad2.json", "{ oops");
    write("notes.txt", "not a scene");
    // A library: "Used" is checked through Good.json; "Unused" alone, where its reference to a
    // scene object is not a problem but its bad field is.
    fs::create_directories(dir / "templates");
    write("templates/lib.json", R"({"templates": {
        "Used": {"components": {"Hinge": {}}},
        "Unused": {"components": {"ProbeA": {"target": "Player", "count": 1.5}}}}})");
    // Replaces the Good.json written above: the scene now uses the library, which is how "Used"
    // gets checked through a scene.
    write("Good.json", R"({"uses": ["lib"], "objects": [{"name": "A", "template": "Used"}]})");
    auto r = scene::CheckScenes(dir.string());
    // Scene names come sorted and without the extension. notes.txt and the library under
    // templates/ are not listed as scenes.
    EXPECT_EQ(r.files, (std::vector<std::string>{"Bad1", "Bad2", "Good"}));
    // Two from Bad1, one from Bad2 and one from the library. Good adds none.
    ASSERT_EQ(r.problems.size(), 4u);
    EXPECT_NE(r.problems[0].Text().find("Bad1.json"), std::string::npos);
    EXPECT_EQ(r.problems[0].component, "Nope");
    // The unknown component "Nope" does not end the check of its object: the bad field of the
    // Hinge beside it is reported too.
    EXPECT_EQ(r.problems[1].field, "x");
    EXPECT_NE(r.problems[2].Text().find("Bad2.json:1:"), std::string::npos);
    // Library problems follow those of the scenes. A template checked alone stands in as an object
    // of its own name, hence "Unused" twice.
    EXPECT_NE(r.problems[3].Text().find("templates/lib.json: object 'Unused' (template 'Unused')"),
              std::string::npos)
        << r.problems[3].Text();
    // 1.5 is refused because "count" takes a whole number. "target" would have raised the total to
    // five if it had been reported.
    EXPECT_EQ(r.problems[3].field, "count");
    fs::remove_all(dir);
}
