#pragma once

namespace Engine
{

// One object per class T, reachable from anywhere through getInstance().
// T derives from cSingleton<T>: services through their interface (iTime : cSingleton<iTime>),
// screens directly (cGame : cView, cSingleton<cGame>). The check runs in this base, before the
// rest of the object is built, so a second construction fails before it touches anything.
template <class T> class cSingleton
{
public:
    static T* getInstance() { return s_instance ? static_cast<T*>(s_instance) : nullptr; }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

protected:
    cSingleton()
    {
        if (s_instance)
            throw "Object already exist.";
        s_instance = this;
    }
    // Also runs when a later part of the derived constructor throws, so the slot is freed.
    ~cSingleton() { s_instance = nullptr; }

private:
    static inline cSingleton* s_instance = nullptr;
};

} // namespace Engine
