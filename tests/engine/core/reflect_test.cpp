/*
 * Looks up Animator in the type registry by name and expects its defaultBools field.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/reflect.h"

TEST(TypeRegistry, EngineComponentsAreCreatableByName) {
    const eng::TypeInfo* t = eng::TypeRegistry::Get().Find("Animator");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->FindField("defaultBools"), nullptr);
}
