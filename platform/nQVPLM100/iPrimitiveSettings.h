#pragma once
// What the resource framework knows of a primitive's settings object.

namespace nQVPLM100 {

class iPrimitiveSettings {
public:
    virtual ~iPrimitiveSettings() = default;
};

} // namespace nQVPLM100
