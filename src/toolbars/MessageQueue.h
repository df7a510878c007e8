#pragma once
// Helpers for loops that take messages from the queue themselves: paints dispatched ahead of the rest,
// and messages dropped that the loop has made pointless. A quit message found on the way is never lost.

#include "platform/ui/Types.h"

namespace ovrel::toolbars {

/// Dispatches the paint messages now pending for the thread's windows.
void DispatchPendingPaintMessages();
/// Removes every queued message numbered first..last. A quit message found is put back and ends the call.
void RemovePendingMessages(ui::UINT first, ui::UINT last);

}  // namespace ovrel::toolbars
