#include "engine/kernel/cLogic.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/devices/cSockTransition.h"
#include "engine/devices/iGraphics.h"
#include "engine/devices/iInput.h"
#include "engine/kernel/cEngine.h"
#include "engine/kernel/iTime.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cView.h"
#include "engine/ui/cViewRegistry.h"

namespace Engine
{
namespace
{

struct sOneShotTimer
{
    float elapsed = 0;
    float duration = 0;
    cLogic::TimerCallback callback = nullptr;
    void* user_data = nullptr;
};

// Process-wide, like the views: timers outlive any one logic object.
std::vector<std::unique_ptr<sOneShotTimer>>& timers()
{
    static std::vector<std::unique_ptr<sOneShotTimer>> set;
    return set;
}

// The logic rate is measured over windows of this length.
constexpr float kRateWindowSeconds = 0.2f;

// Alt pressed and released (left 56, right 184) and Print Screen released hold handlers that do
// nothing while the logic exists.
constexpr int kSilentKeys[] = {InputCode::kKeyPressed + 56, InputCode::kKeyPressed + 184, 56, 184, 183};

void ignoreKey(void*) {}

} // namespace

cLogic::cLogic()
{
    if (iInput* input = iInput::getInstance())
        for (const int code : kSilentKeys)
            input->addKeyHandler(code, &ignoreKey, nullptr);
}

cLogic::~cLogic()
{
    if (iInput* input = iInput::getInstance())
        for (const int code : kSilentKeys)
            input->removeKeyHandler(code, &ignoreKey, nullptr);
}

void cLogic::addOneShotTimer(float duration, TimerCallback callback, void* user_data)
{
    auto timer = std::make_unique<sOneShotTimer>();
    timer->duration = duration;
    timer->callback = callback;
    timer->user_data = user_data;
    timers().push_back(std::move(timer));
}

std::size_t cLogic::pendingTimerCount() { return timers().size(); }

void cLogic::frame()
{
    // The message client, when one exists, is pumped first, also while the logic is stopped.
    if (cSockTransition* client = cSockTransition::getInstance())
        client->update();
    if (m_stopped)
    {
        cView::deleteQueued();
        return;
    }

    readCursor();
    if (iTime* clock = iTime::getInstance())
        clock->update();
    if (iInput* input = iInput::getInstance())
        input->poll();

    if (!m_paused)
    {
        ++m_frames_counted;
        runViewPasses();
        stepFades();
        fireTimers();
        if (m_frame_hook)
            m_frame_hook();
    }

    measureRate();
    if (iTime* clock = iTime::getInstance(); clock && clock->takeFrameDue())
        draw();
    cView::deleteQueued();
}

void cLogic::draw()
{
    iGraphics* graphics = iGraphics::getInstance();
    if (!graphics)
        return;
    graphics->beginFrame();
    cView::drawAll();
    graphics->endFrame();
}

void cLogic::runViewPasses()
{
    cViewRegistry& views = cViewRegistry::get();
    // While a view fades, nothing updates: a screen change finishes before the game moves on.
    if (views.isAnythingFading())
        return;
    // Each animation advances once in the frame, whoever asks (see cControl::advanceAnimation); the
    // frame ends also when a pass throws.
    struct sAnimationFrame
    {
        sAnimationFrame() { cControl::beginAnimationFrame(); }
        ~sAnimationFrame() { cControl::endAnimationFrame(); }
    } animation_frame;
    views.runAbsoluteUpdatePass();
    views.runUpdatePass();
}

void cLogic::stepFades()
{
    const iTime* clock = iTime::getInstance();
    cViewRegistry::get().stepFades(clock ? clock->getDelta() : 0.0f);
}

void cLogic::quit()
{
    // Handled at once, as if the window's close box had been used; the pump then ends.
    if (auto* engine = dynamic_cast<cEngine*>(iEngine::getInstance()))
        engine->windowProc(platform::WindowMessage{platform::MessageKind::Close});
}

void cLogic::readCursor()
{
    iGraphics* graphics = iGraphics::getInstance();
    iEngine* engine = iEngine::getInstance();
    if (!graphics || !engine || !engine->getWindow())
        return;
    const platform::WindowPoint point = engine->getWindow()->cursorPosition();
    m_cursor = graphics->screenToVirtual(Vector2(float(point.x), float(point.y)));
}

void cLogic::fireTimers()
{
    iTime* clock = iTime::getInstance();
    const float delta = clock ? clock->getDelta() : 0.0f;
    auto& set = timers();
    // Callbacks may add timers; the walk covers only those that existed when it began.
    std::vector<sOneShotTimer*> fired;
    const size_t count = set.size();
    for (size_t i = 0; i < count; ++i)
    {
        sOneShotTimer* timer = set[i].get();
        timer->elapsed += delta;
        if (timer->elapsed >= timer->duration)
        {
            if (timer->callback)
                timer->callback(timer->user_data);
            fired.push_back(timer);
        }
    }
    std::erase_if(set, [&](const std::unique_ptr<sOneShotTimer>& timer) {
        return std::find(fired.begin(), fired.end(), timer.get()) != fired.end();
    });
}

void cLogic::measureRate()
{
    iTime* clock = iTime::getInstance();
    if (!clock)
        return;
    const float now = clock->getTime();
    if (now - m_last_measure_time > kRateWindowSeconds)
    {
        m_logic_fps = float(m_frames_counted) / (now - m_last_measure_time);
        m_last_measure_time = now;
        m_frames_counted = 0;
    }
}

} // namespace Engine
