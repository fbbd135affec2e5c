#pragma once

#include <cstddef>

namespace Engine
{
class cView;
}

// The effects that belong to no view (the award burst, the sparks and glows of comet tails) end by
// themselves. Those still alive when the program shuts down are deleted by deleteLooseEffects, while the
// pictures they hold can still be given back to the resource manager.

// Called by such an effect as it is made and as it goes.
void noteLooseEffect(Engine::cView* view);
void forgetLooseEffect(Engine::cView* view);
// Deletes every loose effect still alive.
void deleteLooseEffects();
std::size_t looseEffectCount();
