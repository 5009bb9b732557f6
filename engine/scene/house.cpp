/*
 * Turns a floor-plan description of a house into ordinary object descriptions, one object per
 * room. ExpandHouse first checks the house's own keys, then takes each room through the same path:
 * read its bounds, collect its door gaps, and sweep along each side laying wall pieces between the
 * gaps. The small readers at the top share one convention: they return false with `err` filled,
 * and the caller returns at once. The result is only JSON that names templates; nothing here looks
 * a template up or creates an object.
 */
#include "engine/scene/house.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/reflect.h"

namespace eng::scene {

namespace {

using OJson = nlohmann::ordered_json;

// A missing key succeeds with `def`, while a key of the wrong kind fails, so a mistyped value is
// never replaced by the default. The presence check must come first, because operator[] on a const
// object needs an existing key.
bool Num(const OJson& o, const char* key, float def, float& out, std::string& err, const std::string& where) {
    if (!o.contains(key)) {
        out = def;
        return true;
    }
    // NumberAs fails both for a non-number and for a number that does not fit a float; is_number()
    // tells the two apart for the message.
    if (!NumberAs(o[key], out)) {
        err = where + key + (o[key].is_number() ? ": number out of range" : ": expected a number");
        return false;
    }
    return true;
}

// The conditions run left to right, so the elements are read only once the value is known to be an
// array of exactly two. On failure `out` may be partly written.
bool Pair(const OJson& o, const char* key, float out[2], std::string& err, const std::string& where) {
    if (!o.contains(key) || !o[key].is_array() || o[key].size() != 2 || !NumberAs(o[key][0], out[0]) ||
        !NumberAs(o[key][1], out[1])) {
        err = where + key + ": expected [x, z] (two numbers in float range)";
        return false;
    }
    return true;
}

// When an optional key is missing, `out` is left untouched. Callers rely on this by putting their
// fallback in `out` before the call. An empty string is refused, so an empty `out` can only mean
// that no name was given.
bool Name(const OJson& o, const char* key, std::string& out, std::string& err, const std::string& where,
          bool required) {
    if (!o.contains(key)) {
        if (required) {
            err = where + key + ": required";
            return false;
        }
        return true;
    }
    if (!o[key].is_string() || o[key].get<std::string>().empty()) {
        err = where + key + ": expected a name";
        return false;
    }
    out = o[key].get<std::string>();
    return true;
}

// One door opening on a side: `at` is the distance from the start of the side to the door's
// centre. `door` keeps the written JSON, because its template, name and components are read only
// when the side is built.
struct Gap {
    float at, width;
    OJson door;
};

}  // namespace

// Rooms are appended as they are finished, so on failure `children` can already hold the rooms
// before the bad one; a caller must drop it when this returns false. Checks run in written order
// and stop at the first problem.
bool ExpandHouse(const OJson& house, OJson& children, std::string& err) {
    if (!house.is_object()) {
        err = "expected an object with \"wall\" and \"rooms\"";
        return false;
    }
    // Unknown keys are refused rather than ignored, so a misspelt optional key cannot quietly fall
    // back to its default. "comment" is accepted and has no effect.
    for (auto it = house.begin(); it != house.end(); ++it) {
        const auto& k = it.key();
        if (k != "wall" && k != "door" && k != "floor" && k != "height" && k != "thickness" && k != "rooms" &&
            k != "comment") {
            err = "unknown key '" + k + "' (a house has wall, door, floor, height, thickness, rooms)";
            return false;
        }
    }
    std::string wallTpl, doorTpl, floorTpl;
    float height = 3.f, thick = 0.2f;
    if (!Name(house, "wall", wallTpl, err, "", true) || !Name(house, "door", doorTpl, err, "", false) ||
        !Name(house, "floor", floorTpl, err, "", false) || !Num(house, "height", 3.f, height, err, "") ||
        !Num(house, "thickness", 0.2f, thick, err, ""))
        return false;
    if (!house.contains("rooms") || !house["rooms"].is_array()) {
        err = "rooms: expected an array of rooms";
        return false;
    }
    for (const auto& room : house["rooms"]) {
        if (!room.is_object()) {
            err = "rooms: every room is an object";
            return false;
        }
        std::string name;
        if (!Name(room, "name", name, err, "room: ", true)) return false;
        const std::string where = "room '" + name + "': ";
        for (auto it = room.begin(); it != room.end(); ++it) {
            const auto& k = it.key();
            if (k != "name" && k != "min" && k != "max" && k != "y" && k != "walls" && k != "doors" &&
                k != "floor" && k != "comment") {
                err = where + "unknown key '" + k + "' (a room has name, min, max, y, walls, doors, floor)";
                return false;
            }
        }
        float mn[2], mx[2], y = 0.f;
        if (!Pair(room, "min", mn, err, where) || !Pair(room, "max", mx, err, where) ||
            !Num(room, "y", 0.f, y, err, where))
            return false;
        // Written as a negated "greater than", so equal bounds fail too: a room with no width or
        // depth would give walls of zero length.
        if (!(mx[0] > mn[0]) || !(mx[1] > mn[1])) {
            err = where + "max must be greater than min on both axes";
            return false;
        }
        // Three cases: no "floor" key keeps the house's floor template, null gives the room no
        // floor, and a name replaces the house's choice.
        std::string roomFloor = floorTpl;
        if (room.contains("floor") && room["floor"].is_null())
            roomFloor.clear();
        else if (!Name(room, "floor", roomFloor, err, where, false))
            return false;
        // Without a "walls" key the room gets all four sides. A written list replaces them
        // entirely, so an empty list builds no wall at all.
        std::vector<std::string> sides{"north", "south", "east", "west"};
        if (room.contains("walls")) {
            if (!room["walls"].is_array()) {
                err = where + "walls: expected a list of sides";
                return false;
            }
            sides.clear();
            for (const auto& s : room["walls"]) {
                if (!s.is_string() || (s != "north" && s != "south" && s != "east" && s != "west")) {
                    err = where + "walls: sides are \"north\", \"south\", \"east\", \"west\"";
                    return false;
                }
                sides.push_back(s.get<std::string>());
            }
        }
        // For min [0, 0] and max [6, 4] the centre is (3, 2), with w = 6 and d = 4. The room
        // object sits at that centre, and its children are placed relative to it.
        const float cx = (mn[0] + mx[0]) / 2, cz = (mn[1] + mx[1]) / 2;
        const float w = mx[0] - mn[0], d = mx[1] - mn[1];
        OJson roomObj = {{"name", name}, {"position", {cx, y, cz}}, {"children", OJson::array()}};
        // `kids` points into roomObj, whose ordered storage may move when a key is added. The
        // "components" key is therefore added only after the last use of `kids`.
        OJson& kids = roomObj["children"];
        if (!roomFloor.empty())
            kids.push_back(
                {{"template", roomFloor}, {"name", "Floor"}, {"position", {0, 0, 0}}, {"scale", {w, 1, d}}});
        // Door gaps by side.
        std::vector<std::pair<std::string, Gap>> gaps;
        if (room.contains("doors")) {
            if (!room["doors"].is_array()) {
                err = where + "doors: expected an array";
                return false;
            }
            int n = 0;
            for (const auto& dr : room["doors"]) {
                const std::string dw = where + "door " + std::to_string(n++) + ": ";
                if (!dr.is_object()) {
                    err = dw + "expected an object";
                    return false;
                }
                std::string side;
                if (!Name(dr, "side", side, err, dw, true)) return false;
                if (side != "north" && side != "south" && side != "east" && side != "west") {
                    err = dw + "side: one of \"north\", \"south\", \"east\", \"west\"";
                    return false;
                }
                Gap g;
                if (!dr.contains("at") || !NumberAs(dr["at"], g.at)) {
                    err = dw + "at: expected the distance along the wall to the door's centre";
                    return false;
                }
                if (!Num(dr, "width", 1.f, g.width, err, dw)) return false;
                // North and south run along x and have the room's width as length; east and west
                // run along z and have its depth.
                const float len = (side == "north" || side == "south") ? w : d;
                // The whole opening must lie on the side, though it may touch a corner. With
                // length 6, a door at 3 of width 1 spans 2.5 to 3.5 and fits; one at 0.4 would
                // start at -0.1 and is refused.
                if (g.width <= 0 || g.at - g.width / 2 < 0 || g.at + g.width / 2 > len) {
                    err = dw + "the door does not fit in its wall (length " + std::to_string(len) + ")";
                    return false;
                }
                g.door = dr;
                gaps.emplace_back(side, std::move(g));
            }
        }
        for (const std::string& side : sides) {
            const bool alongX = side == "north" || side == "south";
            const float len = alongX ? w : d;
            std::vector<Gap> sideGaps;
            for (auto& [s, g] : gaps)
                if (s == side) sideGaps.push_back(g);
            // The sweep below moves only forward, so the gaps must come in order along the side,
            // whatever order they were written in.
            std::sort(sideGaps.begin(), sideGaps.end(),
                      [](const Gap& a, const Gap& b) { return a.at < b.at; });
            // Position on the room's local plane of a point `t` along this side.
            auto at = [&](float t) -> std::pair<float, float> {
                // North lies at +z and east at +x. Distances start at the -x end on north and
                // south, and at the -z end on east and west. In a 6 by 4 room, t = 1.25 on the
                // north side is (-1.75, 2).
                if (side == "north") return {-w / 2 + t, d / 2};
                if (side == "south") return {-w / 2 + t, -d / 2};
                if (side == "east") return {w / 2, -d / 2 + t};
                return {-w / 2, -d / 2 + t};
            };
            // A wall piece has its length on its local x axis, so the sides that run along z are
            // turned by a quarter.
            const float yaw = alongX ? 0.f : 90.f;
            // `cursor` is how far along the side is already covered. `seg` counts only pieces
            // really built, so wall names stay consecutive when a piece is skipped.
            float cursor = 0;
            int seg = 0;
            auto wall = [&](float from, float to) {
                // A door touching a corner or another door leaves a piece of no length, which is
                // dropped instead of becoming a sliver.
                if (to - from < 1e-3f) return;
                auto [px, pz] = at((from + to) / 2);
                kids.push_back({{"template", wallTpl},
                                {"name", "Wall_" + side + "_" + std::to_string(seg++)},
                                {"position", {px, height / 2, pz}},
                                {"rotation", {0, yaw, 0}},
                                {"scale", {to - from, height, thick}}});
            };
            for (const Gap& g : sideGaps) {
                // Comparing with the end of the previous gap finds overlaps, and the small
                // tolerance lets doors touch despite rounding. Doors of width 1 at 1 and 1.8
                // overlap, as the second starts at 1.3 and the first ends at 1.5.
                if (g.at - g.width / 2 < cursor - 1e-3f) {
                    err = where + "doors overlap on the " + side + " wall";
                    return false;
                }
                // With one door at 3 of width 1 on a side of length 6, this call builds 0 to 2.5,
                // and the call after the loop builds 3.5 to 6.
                wall(cursor, g.at - g.width / 2);
                cursor = g.at + g.width / 2;
                // The door's own template wins over the house's. With neither, the string stays
                // empty and the gap is left as an open doorway.
                std::string tpl = doorTpl;
                if (!Name(g.door, "template", tpl, err, where, false)) return false;
                if (!tpl.empty()) {
                    std::string dname = "Door_" + side;
                    if (!Name(g.door, "name", dname, err, where, false)) return false;
                    auto [px, pz] = at(g.at);
                    OJson door = {{"template", tpl},
                                  {"name", dname},
                                  {"position", {px, 0, pz}},
                                  {"rotation", {0, yaw, 0}}};
                    if (g.door.contains("components")) door["components"] = g.door["components"];
                    kids.push_back(std::move(door));
                }
            }
            wall(cursor, len);
        }
        // The renderer's view of the room: its open space, which sides build walls, and the gaps.
        auto sideIndex = [](const std::string& side) {
            // These numbers are both the positions in the "walls" array and the side numbers in
            // "doorways", so the two must stay in step.
            return side == "north" ? 0 : side == "south" ? 1 : side == "east" ? 2 : 3;
        };
        OJson walls = OJson::array({0, 0, 0, 0});
        for (const std::string& side : sides) walls[static_cast<size_t>(sideIndex(side))] = 1;
        OJson doorways = OJson::array();
        // Each entry is the side number, then the start and end of the gap along that side: a
        // north door at 3 of width 1 gives [0, 2.5, 3.5]. Entries keep the order the doors were
        // written in.
        for (const auto& [side, g] : gaps)
            doorways.push_back({sideIndex(side), g.at - g.width / 2, g.at + g.width / 2});
        roomObj["components"] = {{"Room",
                                  {{"size", {w, height, d}},
                                   {"wallThickness", thick},
                                   {"floor", !roomFloor.empty()},
                                   {"walls", std::move(walls)},
                                   {"doorways", std::move(doorways)}}}};
        children.push_back(std::move(roomObj));
    }
    return true;
}

}  // namespace eng::scene
