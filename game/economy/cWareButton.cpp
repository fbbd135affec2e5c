#include "game/economy/cWareButton.h"

#include <algorithm>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextLine.h"
#include "game/play/cGame.h"
#include "game/economy/cWareDetail.h"
#include "game/farm/cWareHouse.h"
#include "game/controls/FrameTime.h"

cWareButton::cWareButton(Engine::cView* parent) : Engine::cButton(parent)
{
    m_lighter = new Engine::cPicture(this);
    m_gauge = new Engine::cProgressFloat(this);
    m_count_text = new Engine::cTextLine(this);
}

cWareButton::~cWareButton() = default;

void cWareButton::load(const Engine::iXML& node)
{
    Engine::cButton::load(node);
    Engine::loadChild(node, "WareLoadingFloat", *m_gauge);
    Engine::loadChild(node, "WareLoadingLighter", *m_lighter);
    Engine::loadChild(node, "LoadingCountText", *m_count_text);
    float period = m_blink_period;
    parseFloat(period, node.getAttribute(L"BlinkPeriod"));
    if (period > 0.0f)
        m_blink_period = period;
    // Enabled before its place was read, the button stood a moment where the cursor may be: a list
    // opened then goes again unless the cursor is on the button where it stands now.
    cWareDetail* detail = cWareDetail::getInstance();
    if (detail && detail->isOpen() && !hitTest(cursor()))
        detail->close();
}

bool cWareButton::isWarehouseFull()
{
    const cWareHouse* warehouse = cWareHouse::getInstance();
    return warehouse && warehouse->getFreeSpace() <= 0;
}

void cWareButton::update()
{
    const sLifeCheck self = lifeCheck();
    Engine::cButton::update();
    if (!self.alive())
        return;
    const int state = getState();
    // A paused game holds the blink as it stands: nothing on a paused screen moves.
    if (!isWarehouseFull() || state == StateHover || state == StatePressed || isGamePaused())
        return;
    m_blink_timer -= frameTime();
    if (m_blink_timer > 0.0f)
        return;
    m_blink_timer = m_blink_period * 0.5f;
    m_lighter->setVisible(!m_lighter->isShown());
}

void cWareButton::onEnable()
{
    const sLifeCheck self = lifeCheck();
    Engine::cButton::onEnable();
    if (!self.alive())
        return;
    // A button under the cursor was hovered by the base (and opened the window); one away is left.
    if (!hitTest(cursor()))
    {
        setState(StateNormal);
        onMouseLeave();
    }
}

void cWareButton::onMouseEnter()
{
    Engine::cButton::onMouseEnter();
    m_lighter->show();
    cWareDetail* detail = cWareDetail::getInstance();
    if (detail && !detail->isOpen() && !isGamePaused())
        detail->open();
}

void cWareButton::onMouseLeave()
{
    Engine::cButton::onMouseLeave();
    // The blink starts over dark: the lighter stays off a whole half period after the cursor left.
    m_lighter->hide();
    m_blink_timer = m_blink_period * 0.5f;
    cWareDetail* detail = cWareDetail::getInstance();
    if (detail && detail->isOpen())
        detail->startHideCountdown();
}

std::wstring cWareButton::countText(std::int32_t used, std::int32_t capacity)
{
    if (capacity <= 0)
        return L"0/0";
    return std::to_wstring(used) + L"/" + std::to_wstring(capacity);
}

float cWareButton::gaugePercent(std::int32_t used, std::int32_t capacity)
{
    if (capacity <= 0)
        return 0.0f;
    const float percent = static_cast<float>(used) * 100.0f / static_cast<float>(capacity);
    return std::clamp(percent, 0.0f, 100.0f);
}

void cWareButton::refresh()
{
    cWareHouse* warehouse = cWareHouse::getInstance();
    const std::int32_t capacity = warehouse ? warehouse->getCapacity() : 0;
    const std::int32_t used = warehouse ? capacity - warehouse->getFreeSpace() : 0;
    m_count_text->setText(countText(used, capacity));
    m_gauge->setValue(gaugePercent(used, capacity));
    cWareDetail* detail = cWareDetail::getInstance();
    if (detail)
        detail->refreshList();
}
