#pragma once
// The game layer's entry points for the application and tests.
namespace game {
// Name of the first scene of a normal run.
inline constexpr const char* kFirstScene = "Splash";
}  // namespace game
