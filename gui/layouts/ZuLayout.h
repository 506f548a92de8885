#pragma once

#include "core/ZuObject.h"

class ZuControl;

// Places some of a control's children in its client rectangle. The control owns its layouts
// and deletes them through this base.
class ZuLayout : public ZuObject {
public:
    ~ZuLayout() override;

    // The control no longer belongs to this layout (it is being destroyed).
    virtual void Detach(ZuControl* control);
};
