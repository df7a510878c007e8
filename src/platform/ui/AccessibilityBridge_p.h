#pragma once
// Between the accessibility service and Qt's accessibility, inside the layer.

#include "platform/ui/Accessibility.h"

namespace ovrel::ui {

/// Lets Qt ask our windows for their objects; once per application.
void InstallAccessibilityFactory();

/// The object a window answers WM_GETOBJECT with for OBJID_CLIENT; false when it has none of its own.
bool WindowOwnObject(HWND window, AccRef& object);

}  // namespace ovrel::ui
