#pragma once
// The game layer's entry points for the application and tests.
namespace game {
// Name of the first scene of a normal run.
inline constexpr const char* kFirstScene = "Splash";
// Name of the level scene, which holds every level and sets itself up for the stored one.
inline constexpr const char* kLevelScene = "Level";
}  // namespace game
