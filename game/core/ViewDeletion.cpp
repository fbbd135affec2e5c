/*
 * Passes a view to the engine's deferred destruction for its callers.
 */
#include "game/core/ViewDeletion.h"

#include "engine/ui/cView.h"

void deleteViewLater(Engine::cView* view) { Engine::cView::destroyLater(view); }
