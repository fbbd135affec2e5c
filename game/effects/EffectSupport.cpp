/*
 * Turns effect file failures into a log line and false, and gives particle effects shared checks
 * and arithmetic; a flight's remaining time is kept by the caller.
 */
#include "game/effects/EffectSupport.h"

#include <cmath>

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cView.h"
#include "game/controls/ViewDeletion.h"

bool loadEffectFile(const std::string& file_name, const std::function<void(const Engine::iXML&)>& load)
{
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    if (!resources)
    {
        Engine::logErrorLine("Effect \"" + file_name + "\" could not be read: there is no resource manager.");
        return false;
    }
    // Stays null when getXML throws, so the handler releases the root only if it was obtained.
    Engine::iXML* root = nullptr;
    try
    {
        root = resources->getXML(file_name);
        load(*root);
        root->release();
        return true;
    }
    catch (...)
    {
        Engine::logErrorLine("Effect \"" + file_name + "\" could not be read; it shows nothing: " +
                             Engine::currentExceptionText());
        if (root)
            root->release();
        return false;
    }
}

bool isLeftOutOfUpdates(const Engine::cView& effect)
{
    return !effect.isShown() || !effect.isOwnEnabled();
}

void stepStraightFlight(Engine::cControl& view, float& time_left, const Vector2& velocity)
{
    // The negated test also returns on NaN, and an ended flight is not queued for deletion twice.
    if (!(time_left > 0.0f))
        return;
    const float dt = frameTime();
    time_left -= dt;
    // With 0.01 left and a frame of 0.02, time_left becomes -0.01: the view is queued without a
    // last move.
    if (time_left > 0.0f)
        view.setPosition(view.getPosition() + velocity * dt);
    else
        deleteViewLater(&view);
}

Vector2 rotated(Vector2 v, float degrees)
{
    v.rotate(degrees);
    return v;
}

float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
