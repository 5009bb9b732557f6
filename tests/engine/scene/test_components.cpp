/*
 * Runs an endless frame-counting sequence for each started Counter and registers the scene test
 * components, so scene files can name them.
 */
#include "tests/engine/scene/test_components.h"

namespace scenetest {

int Counter::sequenceSteps = 0;

void Counter::Awake() {
    ++awakes;
}

void Counter::Start() {
    StartSequence("count", []() -> eng::Sequence {
        // The lambda captures nothing and touches only a static, so the coroutine does not depend
        // on the temporary closure it was called from.
        for (;;) {
            ++sequenceSteps;
            co_await eng::NextFrame();
        }
    }());
}

}  // namespace scenetest

PH_REGISTER_COMPONENT(scenetest::ProbeA);
PH_REGISTER_COMPONENT(scenetest::Hinge);
PH_REGISTER_COMPONENT(scenetest::Counter);
