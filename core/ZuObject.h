#pragma once

// Root of every polymorphic framework object that is owned through a base pointer.
class ZuObject {
public:
    ZuObject() = default;
    ZuObject(const ZuObject&) = default;
    ZuObject& operator=(const ZuObject&) = default;
    virtual ~ZuObject();
};
