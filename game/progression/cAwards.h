#pragma once

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"

// The awards screen, opened from the main menu and the in-game menu with a callback that brings the
// opener back.
//
// So far the screen has no page of its own: it closes at its first frame and hands back at once, so
// that its openers come back; the award page joins it with the progression.
class cAwards : public Engine::cSingleton<cAwards>, public Engine::cBack
{
public:
    using ReturnCallback = void (*)();

    // Throws "Object already exist." while another awards screen lives.
    explicit cAwards(Engine::cView* parent = nullptr);
    ~cAwards() override;

    // Closes the screen and runs the return callback (once).
    void update() override;

    void setReturnCallback(ReturnCallback callback) { m_return_callback = callback; }
    ReturnCallback getReturnCallback() const { return m_return_callback; }

private:
    ReturnCallback m_return_callback = nullptr;
};
