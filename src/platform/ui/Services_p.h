#pragma once
// Shared by the layer's service pairs: one slot per service, holding its production default and an
// override that borrows a fake.

#include "platform/ui/Lifetime.h"

namespace ovrel::ui {

template <class I, class Default> class Slot {
public:
    I& Get() { return FOverride ? *FOverride : *FDefault; }
    I* Set(I* service)
    {
        I* previous = FOverride;
        FOverride = service;
        return previous;
    }

private:
    NeverDestroyed<Default> FDefault;  // a slot is a static: its default must outlive every caller at exit
    I* FOverride = nullptr;
};

}  // namespace ovrel::ui
