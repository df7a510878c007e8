#pragma once
// Statics that the end of the process leaves alone.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ovrel::ui {

/// A static object made on first use and never destroyed. The process may end through std::exit from inside Qt
/// (a display that went away) as well as by returning from main, and the destructors of statics then run in the
/// reverse order of their making, whatever calls what: a static that owns windows, hooks, timers, fonts or Qt
/// objects would be destroyed after the window layer, the hook registry or Qt it calls. The orderly ends (the
/// program's shut-down, a test's teardown) release what such a static holds; at exit it goes with the process.
template <class T> class NeverDestroyed {
public:
    template <class... Args> explicit NeverDestroyed(Args&&... args)
    {
        ::new (static_cast<void*>(FStorage)) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;
    ~NeverDestroyed() = default;  // trivial, so no exit handler is registered at all

    T& Get() { return *std::launder(reinterpret_cast<T*>(FStorage)); }
    T& operator*() { return Get(); }
    T* operator->() { return &Get(); }

private:
    alignas(T) unsigned char FStorage[sizeof(T)];
};

static_assert(std::is_trivially_destructible_v<NeverDestroyed<std::unique_ptr<int>>>);

}  // namespace ovrel::ui
