#include "engine/devices/particles/cPyroEffect.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/devices/iGraphics.h"
#include "engine/devices/particles/cFilePyro.h"
#include "engine/devices/particles/cParticleException.h"
#include "engine/devices/particles/iParticleEmitter.h"
#include "engine/devices/particles/iParticleFile.h"
#include "engine/devices/particles/iParticleLibrary.h"
#include "engine/kernel/ErrorReport.h"
#include "engine/kernel/TextUtils.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/cString.h"
#include "engine/kernel/iLogManager.h"
#include "engine/kernel/iResourceManager.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"

namespace Engine
{
namespace
{

// The longest step the emitter is advanced by.
constexpr float kMaxStep = 0.05f;

void logFailure(const std::string& file_name, const std::string& reason)
{
    logErrorLine("The particle effect \"" + file_name + "\" is not played: " + reason);
}

// A time from the frame clock or a file: what is not a finite, positive number counts as none.
float usableTime(float seconds)
{
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

} // namespace

cPyroEffect::cPyroEffect(const std::string& description, cView* parent) : cControl(parent)
{
    if (description.empty())
        return;
    loadXmlFile(description, [this](const iXML& node) { load(node); });
}

cPyroEffect::~cPyroEffect()
{
    closeEffect();
}

void cPyroEffect::closeEffect()
{
    m_playing = 0;
    m_record.emitter = nullptr;
    m_emitter.reset();
    if (m_file)
        m_file->release();
    m_file.reset();
}

bool cPyroEffect::openEffect()
{
    if (m_file_name.empty())
    {
        logFailure(m_file_name, "no pyro_file is given");
        return false;
    }
    iGraphics* graphics = iGraphics::getInstance();
    iParticleLibrary* library = graphics ? graphics->getParticleLibrary() : nullptr;
    if (!library)
    {
        logFailure(m_file_name, "there is no particle library");
        return false;
    }
    std::unique_ptr<iParticleFile> file;
    std::string reason;
    try
    {
        // The file is read whole and closed before the library sees it.
        cFilePyro reader(m_file_name);
        file = library->loadFile(reader, m_file_name);
        file->initialise();
        iParticleEmitterTemplate* first = file->getTemplate(0);
        if (!first)
            throw cParticleException("the effect has no emitter");
        m_emitter = file->createEmitter(first->getName());
        m_file = std::move(file);
        return true;
    }
    catch (const cParticleException& failure)
    {
        reason = failure.what();
    }
    catch (const cString& failure)
    {
        reason = failure.narrow();
    }
    catch (const std::exception& failure)
    {
        reason = failure.what();
    }
    if (file)
        file->release();
    m_emitter.reset();
    logFailure(m_file_name, reason);
    return false;
}

void cPyroEffect::load(const iXML& node)
{
    cControl::load(node);
    m_file_name = wideToUtf8(node.getAttribute(L"pyro_file"));
    closeEffect();
    if (!openEffect())
        return;

    m_record.x = m_position.x;
    m_record.y = m_position.y;
    parseFloat(m_live_time, node.getAttribute(L"LiveTime"));
    parseFloat(m_time_delta, node.getAttribute(L"TimeDelta"));
    parseFloat(m_time_offset, node.getAttribute(L"TimeOffset"));
    parseFloat(m_record.scale, node.getAttribute(L"PyroScale"));
    bool use_offset = m_use_offset != 0;
    m_use_offset = parseBool(use_offset, node.getAttribute(L"UseOffset")) ? 1 : 0;
    // Values that would stall or blow up the simulation are taken as absent.
    m_live_time = usableTime(m_live_time);
    m_time_offset = std::min(usableTime(m_time_offset), kMaxAdvance);
    if (!std::isfinite(m_time_delta))
        m_time_delta = 0.017f;
    if (!std::isfinite(m_record.scale))
        m_record.scale = 1.0f;
    m_record.emitter = m_emitter.get();
    m_record.changed = 1;
}

void cPyroEffect::start(float live_time)
{
    if (!isLoaded())
        return;
    m_playing = 1;
    live_time = usableTime(live_time);
    m_remaining = live_time > 0.0f ? live_time : m_live_time;
    m_record.time = 0.0f;
    m_record.changed = 1;
    m_accumulated = 0.0f;
    if (m_time_offset != 0.0f)
    {
        advance(m_time_offset, false);
        if (m_remaining > 0.0f)
        {
            // An offset as long as the life leaves the effect to finish at the next update rather than
            // playing on for ever.
            m_remaining = std::max(m_remaining - m_time_offset, std::numeric_limits<float>::min());
        }
    }
}

void cPyroEffect::advance(float dt, bool force)
{
    if (!m_emitter)
        return;
    m_accumulated += usableTime(dt);
    if (!force && m_accumulated < m_time_delta)
        return;
    // A very long stretch (a huge offset, a stalled frame) is not simulated step by step for ever.
    const float simulated = std::min(m_accumulated, kMaxAdvance);
    float t = m_record.time;
    float left = simulated;
    while (left > 0.0f)
    {
        // A remainder of rounding joins the last step instead of making a step of its own.
        const float step = left <= kMaxStep * 1.0001f ? left : kMaxStep;
        m_emitter->step(t, step);
        m_emitter->emit(t, step, m_record.x, m_record.y, m_record.z, true);
        left -= step;
        t += step;
    }
    m_record.time += simulated;
    m_accumulated = 0.0f;
}

void cPyroEffect::update()
{
    cControl::update();
    if (!m_playing)
        return;
    const iTime* clock = iTime::getInstance();
    const float dt = usableTime(clock ? clock->getDelta() : 0.0f);
    advance(dt, false);
    if (m_remaining <= 0.0f)
        return;
    m_remaining -= dt;
    if (m_remaining > 0.0f)
        return;
    m_remaining = 0.0f;
    // The time gathered but not yet simulated belongs to this run: simulate it (once) before it ends.
    if (m_accumulated > 0.0f)
        advance(0.0f, true);
    if (m_finish)
    {
        // The callback may delete this effect (a one-shot effect removing itself): then nothing more.
        m_finish(m_finish_data);
        if (!cView::exists(this))
            return;
    }
    if (!m_emitter)
        return;
    if (getAnimLoop())
    {
        m_emitter->restart();
        m_remaining = m_live_time;
        m_record.changed = 1;
        m_record.time = 0.0f;
        m_accumulated = 0.0f;
    }
    else
        m_playing = 0;
}

void cPyroEffect::setPosition(const Vector2& position)
{
    cControl::setPosition(position);
    m_record.x = position.x;
    m_record.y = position.y;
    m_record.changed = 1;
}

void cPyroEffect::setOffset(const Vector2& offset)
{
    m_record.offsetX = offset.x;
    m_record.offsetY = offset.y;
    m_record.changed = 1;
}

sPyroDrawRecord* cPyroEffect::getParticleRecord()
{
    return m_playing && m_emitter ? &m_record : nullptr;
}

} // namespace Engine
