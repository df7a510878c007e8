#pragma once
// Small helpers shared by the viewers, the views, the pop-ups and the menu loop.

#include "toolbars/Items.h"

#include "toolkit/Classes.h"
#include "toolkit/Graphics.h"

namespace ovrel::toolbars {
class ITBModalLoop;
}

namespace ovrel::toolbars::detail {

[[nodiscard]] inline bool HasStyle(const TTBCustomItem* item, TTBItemStyle bits)
{
    return (item->GetItemStyle() & bits) != 0;
}

[[nodiscard]] inline bool IsControlItem(const TTBCustomItem* item)
{
    return dynamic_cast<const TTBControlItem*>(item) != nullptr;
}

/// The menu loop that is in place while no other was set: the modal handler over the view's window.
[[nodiscard]] ITBModalLoop& DefaultModalLoop();

/// Keeps a finished loop's done action until it runs. Closing the pop-ups and the handler can free the chosen
/// item (an OnPopup that rebuilds, a command run inside the loop), so the item is watched until then.
class TDoneActionGuard {
public:
    explicit TDoneActionGuard(const TMenuDoneAction& action) : FAction(action), FItem(action.Item) {}

    /// The action; an item that went in the meantime leaves nothing to do.
    [[nodiscard]] TMenuDoneAction Take() const
    {
        TMenuDoneAction action = FAction;
        action.Item = FItem.Get();
        if (action.Action == tbdaExecuteItem && action.Item == nullptr)
            action = TMenuDoneAction{};
        return action;
    }

private:
    TMenuDoneAction FAction;
    toolkit::TComponentRef<TTBCustomItem> FItem;
};

}  // namespace ovrel::toolbars::detail
