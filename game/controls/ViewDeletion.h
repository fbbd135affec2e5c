#pragma once

namespace Engine
{
class cView;
}

// The game's way to close a view: hides it at once and deletes it after the frame. A view that no
// longer exists is ignored.
void deleteViewLater(Engine::cView* view);
