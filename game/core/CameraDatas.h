#pragma once
// Five values that override one camera preset for a car or a level; 0 in a field
// keeps the preset's own value.
#include "engine/scene/FieldVisitor.h"

struct CameraDatas {
    float distance = 0;
    float height = 0;
    float pitchAngleOffset = 0;
    float YawAngle = 0;
    float SmoothFollowAdd = 0;
    void Fields(engine::FieldVisitor& f) {
        f("distance", distance);
        f("height", height);
        f("pitchAngleOffset", pitchAngleOffset);
        f("YawAngle", YawAngle);
        f("SmoothFollowAdd", SmoothFollowAdd);
    }
};
