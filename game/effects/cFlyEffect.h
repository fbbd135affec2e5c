#pragma once

#include <cstdint>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cView.h"

// The icon of a farm object flying up as the farmer picks it up (a tool, a seed package, the pot or the
// hose). The farm scene creates the one flying-icon effect. It draws nothing yet; it remembers the last
// flight asked for.
class cFlyEffect : public Engine::cView, public Engine::cSingleton<cFlyEffect>
{
public:
    explicit cFlyEffect(Engine::cView* parent);

    // Starts the flight of the icon of the area (its id); mode 0 is the pick-up.
    void flyTo(std::int32_t area_id, int mode);

    std::int32_t getLastArea() const { return m_last_area; }
    int getFlightCount() const { return m_flights; }

private:
    std::int32_t m_last_area = 0;
    int m_flights = 0;
};
