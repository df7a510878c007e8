#pragma once
// Accessibility objects: what toolbars, menu bars and pop-up menus tell assistive technology. Each view hands
// out one view object and each item viewer one viewer object, answering the operations of the platform's
// accessible-object interface with its result codes. The objects are reference counted; a view or viewer keeps
// one reference to its object and gives it up when it goes, after which the object answers E_FAIL to whoever
// still holds it, and the platform's clients are told to let it go.

#include "platform/ui/Accessibility.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ovrel::toolbars {

class TTBView;
class TTBItemViewer;

// ---- Objects ----------------------------------------------------------------------------------------------

/// The base of the objects: the reference count and the notice that its view or viewer is going.
class TTBBaseAccObject : public ui::IAccessible {
public:
    TTBBaseAccObject(const TTBBaseAccObject&) = delete;
    TTBBaseAccObject& operator=(const TTBBaseAccObject&) = delete;

    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    /// The view or viewer is going: the object forgets it and answers E_FAIL from now on.
    virtual void ClientIsDestroying() = 0;

protected:
    TTBBaseAccObject() = default;
    virtual ~TTBBaseAccObject() = default;

private:
    std::atomic<std::uint32_t> FRefCount{1};
};

/// An object in the process-wide list of live objects, newest first.
class TTBCustomAccObject : public TTBBaseAccObject {
protected:
    TTBCustomAccObject();
    ~TTBCustomAccObject() override;

private:
    TTBCustomAccObject* FPrevious = nullptr;  // in the live list, under its mutex
    TTBCustomAccObject* FNext = nullptr;
    friend struct TLiveAccObjects;
};

/// A toolbar, a menu bar or a pop-up menu. It also tells the platform its window, so that assistive
/// technology meets it as that window.
class TTBViewAccObject final : public TTBCustomAccObject, public ui::IOleWindow {
public:
    /// Starts with the one reference the view keeps.
    explicit TTBViewAccObject(TTBView* view);

    void ClientIsDestroying() override;
    ui::HRESULT GetWindow(ui::HWND& window) override;

    ui::HRESULT accDoDefaultAction(const ui::AccChild& child) override;
    ui::HRESULT accHitTest(int x, int y, ui::AccVariant& result) override;
    ui::HRESULT accLocation(int& left, int& top, int& width, int& height, const ui::AccChild& child) override;
    ui::HRESULT accNavigate(ui::LONG direction, const ui::AccChild& start, ui::AccVariant& result) override;
    ui::HRESULT accSelect(ui::LONG flags, const ui::AccChild& child) override;
    ui::HRESULT get_accChild(const ui::AccChild& child, ui::AccRef& result) override;
    ui::HRESULT get_accChildCount(ui::LONG& count) override;
    ui::HRESULT get_accDefaultAction(const ui::AccChild& child, std::string& action) override;
    ui::HRESULT get_accDescription(const ui::AccChild& child, std::string& description) override;
    ui::HRESULT get_accFocus(ui::AccVariant& result) override;
    ui::HRESULT get_accHelp(const ui::AccChild& child, std::string& help) override;
    ui::HRESULT get_accHelpTopic(std::string& helpFile, const ui::AccChild& child, ui::LONG& topic) override;
    ui::HRESULT get_accKeyboardShortcut(const ui::AccChild& child, std::string& shortCut) override;
    ui::HRESULT get_accName(const ui::AccChild& child, std::string& name) override;
    ui::HRESULT get_accParent(ui::AccRef& result) override;
    ui::HRESULT get_accRole(const ui::AccChild& child, ui::AccVariant& role) override;
    ui::HRESULT get_accSelection(ui::AccVariant& result) override;
    ui::HRESULT get_accState(const ui::AccChild& child, ui::AccVariant& state) override;
    ui::HRESULT get_accValue(const ui::AccChild& child, std::string& value) override;
    ui::HRESULT put_accName(const ui::AccChild& child, const std::string& name) override;
    ui::HRESULT put_accValue(const ui::AccChild& child, const std::string& value) override;

private:
    ~TTBViewAccObject() override;

    TTBView* FView;
};

/// One item of a toolbar, menu bar or pop-up menu.
class TTBItemViewerAccObject final : public TTBCustomAccObject {
public:
    /// Starts with the one reference the viewer keeps.
    explicit TTBItemViewerAccObject(TTBItemViewer* viewer);

    void ClientIsDestroying() override;

    ui::HRESULT accDoDefaultAction(const ui::AccChild& child) override;
    ui::HRESULT accHitTest(int x, int y, ui::AccVariant& result) override;
    ui::HRESULT accLocation(int& left, int& top, int& width, int& height, const ui::AccChild& child) override;
    ui::HRESULT accNavigate(ui::LONG direction, const ui::AccChild& start, ui::AccVariant& result) override;
    ui::HRESULT accSelect(ui::LONG flags, const ui::AccChild& child) override;
    ui::HRESULT get_accChild(const ui::AccChild& child, ui::AccRef& result) override;
    ui::HRESULT get_accChildCount(ui::LONG& count) override;
    ui::HRESULT get_accDefaultAction(const ui::AccChild& child, std::string& action) override;
    ui::HRESULT get_accDescription(const ui::AccChild& child, std::string& description) override;
    ui::HRESULT get_accFocus(ui::AccVariant& result) override;
    ui::HRESULT get_accHelp(const ui::AccChild& child, std::string& help) override;
    ui::HRESULT get_accHelpTopic(std::string& helpFile, const ui::AccChild& child, ui::LONG& topic) override;
    ui::HRESULT get_accKeyboardShortcut(const ui::AccChild& child, std::string& shortCut) override;
    ui::HRESULT get_accName(const ui::AccChild& child, std::string& name) override;
    ui::HRESULT get_accParent(ui::AccRef& result) override;
    ui::HRESULT get_accRole(const ui::AccChild& child, ui::AccVariant& role) override;
    ui::HRESULT get_accSelection(ui::AccVariant& result) override;
    ui::HRESULT get_accState(const ui::AccChild& child, ui::AccVariant& state) override;
    ui::HRESULT get_accValue(const ui::AccChild& child, std::string& value) override;
    ui::HRESULT put_accName(const ui::AccChild& child, const std::string& name) override;
    ui::HRESULT put_accValue(const ui::AccChild& child, const std::string& value) override;

private:
    ~TTBItemViewerAccObject() override;
    [[nodiscard]] bool IsAvailable() const;
    [[nodiscard]] bool IsOpen() const;

    TTBItemViewer* FViewer;
};

// ---- Free functions ---------------------------------------------------------------------------------------

/// Whether the platform's accessibility library is there to hand objects to clients.
[[nodiscard]] bool InitAccessibilityLibrary();
/// The standard object of a window (a control placed on a toolbar, the window around a top view).
[[nodiscard]] bool AccObjectFromWindow(ui::HWND window, ui::AccRef& object);
/// The name of the Alt key as menus show it.
[[nodiscard]] std::string GetAltKeyName();
/// Accessibility objects alive in the process: views', viewers' and all.
[[nodiscard]] int LiveViewAccObjects();
[[nodiscard]] int LiveViewerAccObjects();
[[nodiscard]] int LiveAccObjects();

}  // namespace ovrel::toolbars
