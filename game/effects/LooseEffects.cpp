/*
 * Keeps one set of raw view pointers that effects enter and leave, and empties it on request by
 * deleting the views that still exist.
 */
#include "game/effects/LooseEffects.h"

#include <unordered_set>

#include "engine/ui/cView.h"

namespace
{
std::unordered_set<Engine::cView*>& looseEffects()
{
    static std::unordered_set<Engine::cView*> effects;
    return effects;
}
} // namespace

void noteLooseEffect(Engine::cView* view)
{
    looseEffects().insert(view);
}

void forgetLooseEffect(Engine::cView* view)
{
    looseEffects().erase(view);
}

void deleteLooseEffects()
{
    std::unordered_set<Engine::cView*>& effects = looseEffects();
    // One at a time: deleting one may end others.
    while (!effects.empty())
    {
        Engine::cView* view = *effects.begin();
        // Erased before the delete, so the loop advances even for a vanished view and a
        // forgetLooseEffect call during deletion finds nothing.
        effects.erase(effects.begin());
        if (Engine::cView::exists(view))
            delete view;
    }
}

std::size_t looseEffectCount()
{
    return looseEffects().size();
}
