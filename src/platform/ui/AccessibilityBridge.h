#pragma once
// Where the accessibility service meets Qt's accessibility, which carries it to the desktop's assistive
// technology: the sink that turns the events into Qt's updates.

#include "platform/ui/Accessibility.h"

class QAccessibleEvent;

namespace ovrel::ui {

/// The production sink: an event about a window's client area becomes Qt's update of the interface Qt shows
/// for the window, or for its child when the event names one. Menu start and end, pop-up start and end, and
/// focus have Qt counterparts; the rest are dropped.
class QtAccessibilitySink : public IAccessibilitySink {
public:
    void NotifyWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) override;

protected:
    /// Whether assistive technology listens; nothing is asked of the windows otherwise.
    [[nodiscard]] virtual bool Listening() const;
    /// Hands the update to Qt.
    virtual void Update(QAccessibleEvent& update);
};

}  // namespace ovrel::ui
