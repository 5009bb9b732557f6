#pragma once
// Moves its object for sample scenes: walks a closed loop of waypoints (facing where it goes), or
// sways a camera about a point it keeps looking at. Scaled time.
//
// Designer fields:
//   path        waypoints (world, metres); walked in order and back to the first
//   speed       m/s along the path; default 1.2
//   lookAt      for a camera: the point looked at; used when `swayDegrees` > 0
//   swayDegrees half the angle the camera swings about `lookAt` (around +Y); default 0
//   swayPeriod  seconds of one swing; default 20
#include <vector>

#include "engine/core/component.h"

namespace eng {

class DemoDriver : public Component {
public:
    std::vector<Vec3> path;
    float speed = 1.2f;
    Vec3 lookAt{0.f};
    float swayDegrees = 0.f;
    float swayPeriod = 20.f;

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<DemoDriver>& t) {
        t.Field("path", &DemoDriver::path)
            .Field("speed", &DemoDriver::speed)
            .Field("lookAt", &DemoDriver::lookAt)
            .Field("swayDegrees", &DemoDriver::swayDegrees)
            .Field("swayPeriod", &DemoDriver::swayPeriod);
    }

private:
    size_t next_ = 1;
    Vec3 start_{0.f};
    float time_ = 0.f;
};

}  // namespace eng
