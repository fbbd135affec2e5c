#include "platform/ScriptedWindow.h"

namespace platform
{

bool ScriptedWindow::pollMessage(WindowMessage& out)
{
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

void ScriptedWindow::waitForMessage(int timeout_ms)
{
    ++m_wait_count;
    m_last_wait_ms = timeout_ms;
    if (m_queue.empty() && m_on_wait)
        m_on_wait(*this, m_on_wait_user);
}

void ScriptedWindow::restore()
{
    ++m_restore_count;
    // A real desktop answers a restore of a minimized window with a restore notice.
    if (m_minimized)
    {
        m_minimized = false;
        push(MessageKind::Restore);
    }
}

WindowPoint ScriptedWindow::drawableSize() const
{
    const WindowPoint size = clientSize();
    return {static_cast<int>(size.x * m_pixel_ratio + 0.5f), static_cast<int>(size.y * m_pixel_ratio + 0.5f)};
}

} // namespace platform
