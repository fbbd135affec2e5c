/*
 * Answers a held view's pointer only while the registry still counts that pointer and serial as
 * live.
 */
#include "game/controls/sHeldView.h"

#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"

sHeldView::sHeldView(Engine::cView* held) : view(held), serial(held ? held->getSerial() : 0) {}

Engine::cView* sHeldView::get() const
{
    return view && Engine::cViewRegistry::get().isLive(view, serial) ? view : nullptr;
}
