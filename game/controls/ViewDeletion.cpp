/*
 * Passes the view on to the engine's own deferred destruction.
 */
#include "game/controls/ViewDeletion.h"

#include "engine/ui/cView.h"

void deleteViewLater(Engine::cView* view) { Engine::cView::destroyLater(view); }
