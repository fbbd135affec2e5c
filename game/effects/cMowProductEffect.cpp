#include "game/effects/cMowProductEffect.h"

#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iXML.h"

cMowProductEffect::cMowProductEffect(Engine::cView* parent, const std::string& file_name) : cTimedEffect(parent, 0.0f)
{
    Engine::iResourceManager* resources = Engine::iResourceManager::getInstance();
    try
    {
        if (!resources)
            throw Engine::cString("there is no resource manager");
        const Engine::iXML* root = resources->getXML(file_name);
        parseFloat(m_life_time, root->getAttribute(L"EffectLifeTime"));
        parseInt(m_amount, root->getAttribute(L"Amount"));
    }
    catch (const Engine::cString& failure)
    {
        Engine::logErrorLine("Effect \"" + file_name + "\" could not be read: " + failure.narrow());
    }
    catch (const char* failure)
    {
        Engine::logErrorLine("Effect \"" + file_name + "\" could not be read: " + failure);
    }
}

cMowProductEffect::cMowProductEffect(const cMowProductEffect& prototype)
    : cTimedEffect(prototype), m_amount(prototype.m_amount)
{
}

void cMowProductEffect::burstAt(const Vector2& position, float depth)
{
    m_position = position;
    m_depth = depth;
    run();
}
