/*
 * Keeps the start and finish callbacks with their user data, and builds the concrete cEngine
 * behind the iEngine interface.
 */
#include "engine/kernel/iEngine.h"

#include "engine/kernel/cEngine.h"

namespace Engine
{

iEngine::iEngine(const sEngineStartParams& params)
    : m_start_callback(params.start_callback), m_finish_callback(params.finish_callback),
      m_user_data(params.user_data)
{
}

bool iEngine::onStart() { return m_start_callback ? m_start_callback(m_user_data) : true; }

bool iEngine::onFinish() { return m_finish_callback ? m_finish_callback(m_user_data) : true; }

// params must not be null; the caller owns the result.
iEngine* createEngine(sEngineStartParams* params) { return new cEngine(*params); }

} // namespace Engine
