#pragma once
// The base of small heap objects that are handed from one owner to another by pointer to their
// base (a toolbar's pending choice, for instance) and identified by dynamic_cast.
class FwObject {
public:
    FwObject() = default;
    virtual ~FwObject() = default;
    FwObject(const FwObject&) = default;
    FwObject& operator=(const FwObject&) = default;
};
