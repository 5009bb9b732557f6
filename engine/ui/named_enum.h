/*
 * Converts enums to and from JSON through a table of names in which a value's index is its number.
 * The macro at the end plugs the two functions into FieldCodec for one enum. The table must
 * therefore list the names in the order of the enum's values, from 0 and without gaps.
 */
#pragma once
// Scene-data codecs for the UI's enums: written by name ("MiddleCenter", "Filled"); their
// numbers are accepted too.
#include <iterator>
#include <string>

#include "engine/core/reflect.h"

namespace eng::ui {

// N comes from the table itself, so the range check and the message follow its length. `out` is
// written only on success.
template <class E, size_t N>
bool ReadNamedEnum(const nlohmann::json& j, E& out, const char* const (&names)[N], std::string& err) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v >= 0 && v < static_cast<long long>(N)) {
            out = static_cast<E>(v);
            return true;
        }
    } else if (j.is_string()) {
        // The match is exact, including case. An unknown name, like an integer out of range, falls
        // through to the error below.
        for (size_t i = 0; i < N; ++i)
            if (j.get<std::string>() == names[i]) {
                out = static_cast<E>(i);
                return true;
            }
    }
    err = "expected one of";
    for (size_t i = 0; i < N; ++i) err += std::string(i ? ", " : " ") + names[i];
    // For the names A, B and C the message reads "expected one of A, B, C (or its number 0..2)".
    err += " (or its number 0.." + std::to_string(N - 1) + ")";
    return false;
}

template <class E, size_t N>
nlohmann::json WriteNamedEnum(E v, const char* const (&names)[N]) {
    // The unsigned cast turns a negative value into a huge index, so it takes the number branch
    // and the table is not read out of bounds.
    const auto i = static_cast<size_t>(v);
    return i < N ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(v));
}

}  // namespace eng::ui

// Use it at global scope, since it opens namespace eng itself. Enum and Names must be visible from
// there.
#define PH_UI_NAMED_ENUM_CODEC(Enum, Names)                                                        \
    namespace eng {                                                                                \
    template <>                                                                                    \
    struct FieldCodec<Enum> {                                                                      \
        static constexpr const char* kName = #Enum;                                                \
        static bool Read(const nlohmann::json& j, Enum& out, FieldContext&, std::string& err) {    \
            return ::eng::ui::ReadNamedEnum(j, out, Names, err);                                   \
        }                                                                                          \
        static nlohmann::json Write(const Enum& v) { return ::eng::ui::WriteNamedEnum(v, Names); } \
    };                                                                                             \
    }
