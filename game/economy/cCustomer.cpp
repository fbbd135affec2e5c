/*
 * Shows one customer of the market square: her figure with border and shadow, the balloon over her
 * head, and the answers to presses on either. What she does is decided by her record in the game
 * state; the view finds it by id at each use, does nothing much without it, and does not write to
 * it. Refresh turns the record into a look and balloon contents, while update advances the
 * animations each frame and drives the contract lesson. A press on figure or balloon ends in
 * answerPress, which opens the contract dialog for a task customer and shows a few words for the
 * others.
 */
#include "game/economy/cCustomer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/devices/iGraphics.h"
#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iLogic.h"
#include "engine/kernel/iTime.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/ResourceReport.h"
#include "engine/ui/cButton.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cProgressFloat.h"
#include "engine/ui/cTextMoney.h"
#include "game/state/Angles.h"
#include "game/controls/DrawLayers.h"
#include "game/controls/FrameTime.h"
#include "game/controls/LayoutFile.h"
#include "game/simulation/GameRandom.h"
#include "game/play/cGame.h"
#include "game/state/sGameState.h"
#include "game/farm/cWareHouse.h"
#include "game/economy/cAddLevelConfirm.h"
#include "game/economy/cCustomerBaloon.h"
#include "game/economy/cCustomerTables.h"
#include "game/economy/cMarket.h"
#include "game/effects/RefusalWords.h"
#include "game/tutorial/TutorialSteps.h"
#include "game/tutorial/cTutorialManager.h"

namespace
{

// The overlay is drawn masked: applyState makes the figure a mask writer while it is lit, so the
// tint follows her outline and not the overlay's rectangle.
constexpr unsigned kCustomerOverlayFlags = Engine::RenderFlag::kBlendScaled | Engine::RenderFlag::kMasked;
const Vector2 kOverlayGrowth(70.0f, 100.0f);
// A greater depth is nearer the viewer (partAt compares depths the same way), so this step puts
// the overlay just in front of the figure.
constexpr float kCustomerOverlayDepthStep = 1.001f;
// Standing poses 4 to 7.
constexpr int kFirstStandingPose = 4;
constexpr int kStandingPoseCount = 4;
// The contract lesson's steps.
constexpr int kContractIntroStep = 27;
constexpr int kDeliveryStep = 30;
// The lesson's own contract runs this long; the lesson makes sure its goods are in the warehouse.
constexpr float kLessonContractTime = 3540.0f;

// Every state but these two counts as walking, the turning states included. Refresh then takes the
// record's look instead of its standing pose, and update uses the walking speed rules.
bool isWalkingState(std::int32_t state)
{
    return state != sCustomerState::kAtContractPlace && state != sCustomerState::kAtCounter;
}

bool isLeaving(std::int32_t state)
{
    return state == sCustomerState::kWalkingOut || state == sCustomerState::kTurningToWalkOut;
}

// Entry i of the list fills look i. Entries beyond count are ignored, and looks without an entry
// keep what they had, so a short or absent list is no error.
void loadLooks(const Engine::iXML& root, const char* name, Engine::cState* looks, std::size_t count)
{
    Engine::iXML* list = nullptr;
    if (!root.getChild(name, list) || !list)
        return;
    for (std::size_t i = 0; i < std::min(count, list->getChildCount()); ++i)
    {
        Engine::iXML* entry = nullptr;
        if (list->getChildAt(i, entry) && entry)
            looks[i].load(*entry);
    }
}

} // namespace

// All the widgets must exist before the layout is read, because load dereferences them unchecked.
// The two icons are children of the balloon and move with it; the price, sign and gauge are
// children of the customer, which is why baloonParts has to list them.
cCustomer::cCustomer(std::int32_t id, cMarket* market)
    : cFieldObject<Engine::cAnimButton>(market ? market->getBackPicture() : nullptr), m_id(id), m_market(market)
{
    m_border = new Engine::cPicture(this);
    m_shadow = new Engine::cPicture(this);
    m_baloon = new cCustomerBaloon(this, this);
    m_task_sign = new Engine::cPicture(this);
    m_time_gauge = new Engine::cProgressFloat(this);
    m_think_icon = new Engine::cPicture(m_baloon);
    m_status_icon = new Engine::cPicture(m_baloon);
    m_buy_price = new Engine::cTextMoney(this);
    m_overlay = new Engine::cPicture(this);
    loadLayoutFile(kLayoutFile, [this](const Engine::iXML& root) { load(root); });
    show();
    enable();
}

cCustomer::~cCustomer() = default;

// Null for a customer without a market; applyColumn and update then leave the figure as it is.
const cCustomerTables* cCustomer::tables() const
{
    return m_market ? &m_market->getCustomerTables() : nullptr;
}

void cCustomer::load(const Engine::iXML& node)
{
    cFieldObject<Engine::cAnimButton>::load(node);
    // The parts' depths in the layout count from the figure: they load while the figure stands at depth
    // 0, and move with it when it takes its depth on the square.
    Engine::cAnimButton::setDeep(0.0f);
    Engine::loadChild(node, "Border", *m_border);
    Engine::iXML* element = nullptr;
    if (node.getChild("Overlay", element) && element)
    {
        DXColor colour(32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f);
        parseDXColor(colour, element->getAttribute(L"OverlayColor"));
        m_overlay->setColor(colour);
    }
    m_overlay->setRenderType(kCustomerOverlayFlags);
    // Needs the figure's size, so it comes after the base class has loaded. The overlay reaches
    // past the figure on all sides: a figure of 100 by 150 gets an overlay of 170 by 250.
    m_overlay->setSize(getSize() + kOverlayGrowth);
    m_overlay->hide();
    Engine::loadChild(node, "Shadow", *m_shadow);
    // The offsets are kept by customer type: entry 2 belongs to type 2. They shift the shadow from
    // the customer's own position.
    if (node.getChild("ShadowOffsets", element) && element)
        for (std::size_t i = 0; i < std::min(m_shadow_offsets.size(), element->getChildCount()); ++i)
        {
            Engine::iXML* entry = nullptr;
            if (element->getChildAt(i, entry) && entry)
                parseVector2(m_shadow_offsets[i], entry->getAttribute(L"offset"));
        }
    parseDXColor(m_good_price_colour, node.getAttribute(L"GoodPriceColor"));
    parseDXColor(m_bad_price_colour, node.getAttribute(L"BadPriceColor"));
    parseFloat(m_idle_pause_length, node.getAttribute(L"WaitAnimTime"));
    // The balloon first: placing a control moves its children along, so icons placed before their
    // balloon would end up the balloon's offset away from it, above an empty balloon.
    Engine::loadChild(node, "ThinkCloud", *m_baloon);
    Engine::loadChild(node, "ThinkIcon", *m_think_icon);
    Engine::loadChild(node, "ThinkIconStatus", *m_status_icon);
    Engine::loadChild(node, "TaskSign", *m_task_sign);
    Engine::loadChild(node, "Time", *m_time_gauge);
    Engine::loadChild(node, "BuyPrice", *m_buy_price);
    loadLooks(node, "BuyStatus", m_status_looks.data(), m_status_looks.size());
    loadLooks(node, "SignState", m_sign_looks.data(), m_sign_looks.size());
    parseInt(m_left_cloud_offset, node.getAttribute(L"LeftCloudOffset"));
    parseInt(m_right_cloud_offset, node.getAttribute(L"RightCloudOffset"));
}

// ---- refresh ------------------------------------------------------------------------------------------

void cCustomer::applyColumn(const sCustomerState& record, int column)
{
    const cCustomerTables* shared = tables();
    if (!shared)
        return;
    const Engine::cState& look = shared->getLook(record.type, column);
    // The column alone does not settle it: the widget may hold a different look under the same
    // number. Skipping an unchanged look spares the reassignment and redraw on every refresh.
    if (column == m_column && !isDifferent(look))
        return;
    m_column = column;
    assign(look);
    invalidate(false);
    m_border->assign(shared->getBorderLook(record.type, column));
    m_border->invalidate(false);
    m_shadow->setPosition(getPosition() + m_shadow_offsets[static_cast<std::size_t>(std::clamp(record.type, 0, 5))]);
}

// The order of the cases matters. A customer at a counter, or turning to it, has no balloon; a
// task customer shows her sign and time until she leaves; anyone leaving shows how the visit
// ended, task or not; the rest show the price they would pay.
void cCustomer::refresh()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (!record)
        return;
    setPosition(record->position);
    // A standing pose outside 4 to 7 (a damaged record) stands as pose 4.
    const int pose = record->pose >= kFirstStandingPose && record->pose < kFirstStandingPose + kStandingPoseCount ? record->pose : kFirstStandingPose;
    applyColumn(*record, isWalkingState(record->state) ? record->look : pose);
    // Repeated here because applyColumn returns before placing the shadow when the look has not
    // changed.
    m_shadow->setPosition(record->position + m_shadow_offsets[static_cast<std::size_t>(std::clamp(record->type, 0, 5))]);

    if (record->state == sCustomerState::kAtCounter || record->state == sCustomerState::kTurningToCounter)
    {
        m_baloon->hide();
        m_think_icon->hide();
        m_buy_price->hide();
        return;
    }
    m_think_icon->show();
    m_baloon->show();
    // A product outside the table leaves the icon's former picture in place; the balloon is shown
    // all the same.
    if (const cGame* game = cGame::getInstance(); game && record->product >= 0 && record->product < static_cast<std::int32_t>(kProductCount))
    {
        m_think_icon->assign(game->getProductIcon(record->product));
        m_think_icon->invalidate(false);
    }
    const bool leaving = isLeaving(record->state);
    if (record->is_task && !leaving)
    {
        m_buy_price->hide();
        m_status_icon->hide();
        m_time_gauge->show();
        m_task_sign->show();
        layOutBaloon(m_task_sign, m_task_sign->getSize().x, false);
        refreshTaskSign();
        return;
    }
    if (leaving)
    {
        m_buy_price->hide();
        m_time_gauge->hide();
        m_task_sign->hide();
        m_status_icon->show();
        // Look 0 is for a customer who was served, look 1 for one who was not.
        m_status_icon->assign(m_status_looks[record->served ? 0 : 1]);
        m_status_icon->invalidate(false);
        layOutBaloon(m_status_icon, m_status_icon->getSize().x, false);
        return;
    }
    m_status_icon->hide();
    m_time_gauge->hide();
    m_task_sign->hide();
    m_buy_price->show();
    // The text is set before the balloon is laid out, as the balloon's width is taken from the
    // price control.
    refreshBuyPrice();
    layOutBaloon(m_buy_price, m_buy_price->getCoinOffset(), true);
}

// Fits the balloon around the product icon and a second part, with gaps of 1 before, between and
// after them (the 3). A cloud offset lets the contents reach over that end of the body. With an
// icon of 40, a part of 50 and offsets of 5 and 5 the width is 83; around centre 200 the icon
// starts at 154.5 and the part spans 195.5 to 245.5. Only x changes; heights stay as the layout
// set them.
void cCustomer::layOutBaloon(Engine::cControl* second, float second_width, bool is_price)
{
    const float icon_width = m_think_icon->getSize().x;
    const float width = second_width + icon_width + 3.0f - static_cast<float>(m_left_cloud_offset + m_right_cloud_offset);
    m_baloon->setBaloonWidth(width);
    const Vector2 centre = m_baloon->getPosition();
    const float icon_left = centre.x - width * 0.5f + 1.0f - static_cast<float>(m_left_cloud_offset);
    m_think_icon->setPosition(Vector2(icon_left + icon_width * 0.5f, m_think_icon->getPosition().y));
    const float second_left = icon_left + icon_width + 1.0f;
    // A price is placed by the left edge of its text, which begins after the coin; the other parts
    // are placed by their centre.
    if (is_price)
    {
        const Engine::cPicture* coin = m_buy_price->getCoin();
        second->setPosition(Vector2(second_left + (coin ? coin->getSize().x : 0.0f), second->getPosition().y));
    }
    else
        second->setPosition(Vector2(second_left + second->getSize().x * 0.5f, second->getPosition().y));
}

// The parts that must be moved one by one to move the balloon. The think and status icons are left
// out because, as the balloon's children, they follow it; listing them would move them twice.
std::array<Engine::cControl*, 4> cCustomer::baloonParts() const
{
    return {m_baloon, m_buy_price, m_task_sign, m_time_gauge};
}

// The offset is absolute, counted from the balloon's normal place, not added to the last one.
// Going from (0, -20) to (0, -30) moves the parts by (0, -10), and repeating a call changes
// nothing.
void cCustomer::setBaloonOffset(const Vector2& offset)
{
    const Vector2 move = offset - m_baloon_offset;
    if (move.x == 0.0f && move.y == 0.0f)
        return;
    m_baloon_offset = offset;
    for (Engine::cControl* part : baloonParts())
        part->setPosition(part->getPosition() + move);
}

// The balloon's width leaves out its end caps, so they are added: a width of 83 with caps of 12
// each reaches 53.5 to either side of the centre. A visible time gauge widens the box where it
// sticks out; y grows downwards, so top is the smaller value.
RectF cCustomer::baloonBox() const
{
    const Vector2 centre = m_baloon->getPosition();
    const float caps = (m_baloon->getLeftCap() ? m_baloon->getLeftCap()->getSize().x : 0.0f) +
                       (m_baloon->getRightCap() ? m_baloon->getRightCap()->getSize().x : 0.0f);
    const float half_width = (m_baloon->getWidth() + caps) * 0.5f;
    const float half_height = m_baloon->getSize().y * 0.5f;
    RectF box{centre.x - half_width, centre.y - half_height, centre.x + half_width, centre.y + half_height};
    if (m_time_gauge->isVisible())
    {
        const Vector2 gauge = m_time_gauge->getPosition();
        const Vector2 half = m_time_gauge->getSize() * 0.5f;
        box.left = std::min(box.left, gauge.x - half.x);
        box.right = std::max(box.right, gauge.x + half.x);
        box.top = std::min(box.top, gauge.y - half.y);
        box.bottom = std::max(box.bottom, gauge.y + half.y);
    }
    return box;
}

// Shows the most this type of customer would pay, not the price the player asks. A base price of
// 25 with a coefficient of 1.3 gives 32.5, cut to 32; an asking price of 32 still has the good
// colour, 33 the bad one. Without a record, a market or a valid product the old text stays.
void cCustomer::refreshBuyPrice()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (!record || !m_market || record->product < 0 || record->product >= static_cast<std::int32_t>(kProductCount))
        return;
    const sProductState& product = sGameState::instance()->m_products[static_cast<std::size_t>(record->product)];
    const double limit = std::trunc(static_cast<double>(product.base_price) * m_market->getBuyLimitCoef(record->type));
    m_buy_price->setText(std::to_wstring(static_cast<long long>(limit)));
    m_buy_price->setColor(limit < product.price ? m_bad_price_colour : m_good_price_colour);
}

void cCustomer::refreshTaskSign()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (record && record->is_task)
    {
        // Stays -1 when neither an open offer nor a running contract applies; the sign then keeps
        // its last look.
        int look = -1;
        if (!record->accepted && record->offer_timer != 0.0f)
            look = kSignOfferWaiting;
        else if (record->accepted && record->time_left != 0.0f)
        {
            // Having exactly the ordered number is enough. The test below compares with the sign's
            // previous look, so it has to run before m_sign_look is updated, or the market would
            // never be told that the contract can be delivered.
            const bool covered = sGameState::instance()->getStock(record->product) >= record->task_count;
            look = covered ? kSignContractReady : kSignContractRunning;
            // The contract became deliverable: told once.
            if (covered && (m_sign_look != kSignContractReady || !m_task_sign->isVisible()) && m_market)
                m_market->onKontraktReady();
        }
        if (look != -1 && look != m_sign_look)
        {
            m_sign_look = look;
            m_task_sign->assign(m_sign_looks[static_cast<std::size_t>(look)]);
            m_task_sign->invalidate(false);
        }
    }
    refreshWaitGauge();
}

// The gauge shows what is left, in percent: the offer's time until she is accepted, then the
// contract's. An offer with 30 of 120 left gives 25. The tests for a positive total also keep the
// division from having a zero divisor; with nothing to count the gauge is hidden.
void cCustomer::refreshWaitGauge()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (record && record->is_task && !record->accepted && record->offer_timer != 0.0f && record->offer_time > 0.0f)
    {
        m_time_gauge->setValue(record->offer_timer / record->offer_time * 100.0f);
        m_time_gauge->show();
    }
    else if (record && record->accepted && record->time_left != 0.0f && record->total_time > 0.0f)
    {
        m_time_gauge->setValue(record->time_left / record->total_time * 100.0f);
        m_time_gauge->show();
    }
    else
        m_time_gauge->hide();
}

// Half a turn is added because the figure at yaw 0 faces towards negative x. Direction (1, 0)
// gives pi and (-1, 0) gives a full turn; the result lies between 0 and two pi.
void cCustomer::faceDirection()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (record)
        setYaw(std::atan2(record->direction.y, record->direction.x) + kPi);
}

// The border is a picture with an animation position of its own. Resetting only the figure would
// leave its outline showing another frame.
void cCustomer::restartAnimation()
{
    setAnimPosition(0.0f);
    m_border->setAnimPosition(0.0f);
}

bool cCustomer::isTaskCustomer() const
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    return record && record->is_task;
}

void cCustomer::setYaw(float radians)
{
    cFieldObject<Engine::cAnimButton>::setYaw(radians);
    m_border->setYaw(radians);
}

void cCustomer::setPosition(const Vector2& point)
{
    cFieldObject<Engine::cAnimButton>::setPosition(point);
    // Without a market the plain y serves for the depth.
    const float square_y = m_market ? m_market->squareY(point.y) : point.y;
    Engine::cAnimButton::setDeep(DrawLayer::marketFigureDepth(square_y, getHeightOffset()));
    // The balloon stands above every figure of the square, a stall's roof included; its parts keep
    // their order among themselves.
    const float balloon_shift = DrawLayer::marketBalloonDepth(square_y) - m_baloon->getDeep();
    // One common shift keeps the differences: with the balloon at 12, the sign at 13 and a target
    // of 50, both move by 38 to 50 and 51. The shift is worked out before the loop, since the
    // balloon is itself one of the parts.
    for (Engine::cControl* part : baloonParts())
        part->setDeep(part->getDeep() + balloon_shift);
    // The picture is drawn above the foot by the height offset, so the overlay is raised by the
    // same amount to cover it.
    m_overlay->setPosition(Vector2(point.x, point.y - getHeightOffset()));
    m_overlay->setDeep(getDeep() + kCustomerOverlayDepthStep);
}

// ---- per frame ----------------------------------------------------------------------------------------------

void cCustomer::pointLessonAtMe(cTutorialManager& tutorial, int step)
{
    // The arrow follows her figure as she walks; the bubble leaves her balloon and sign in sight.
    tutorial.keepNextBubbleClearOf(m_baloon);
    tutorial.keepNextBubbleClearOf(m_task_sign);
    // Comes last: the two calls above apply to the next bubble, and this is the call that brings
    // it up.
    tutorial.showActionStep(step, this, Vector2(), true);
}

// The lesson's contract is known by its total time alone. The exact comparison of floats works
// because 3540 is a whole number that a float holds exactly; a contract given any other length is
// not treated as the lesson's.
bool cCustomer::isLessonContract(const sCustomerState& record)
{
    return record.is_task && record.total_time == kLessonContractTime && isTutorialOn() &&
           !cTutorialManager::isStepDone(kContractLessonEnd);
}

// Runs each unpaused frame while the tutorial is on, and works from what is done and due, not from
// a stage of its own. First it points at the customer for the offer; once the lesson's contract is
// accepted it fills up the goods, and on a later frame points at her for the delivery.
void cCustomer::runContractLesson(const sCustomerState& record)
{
    cTutorialManager* tutorial = cTutorialManager::getInstance();
    if (cTutorialManager::isStepDone(kContractIntroStep) && tutorial->isStepDue(kOfferStep))
        pointLessonAtMe(*tutorial, kOfferStep);
    const bool lesson_contract = record.accepted && record.time_left > 0.0f && isLessonContract(record);
    if (!cTutorialManager::isStepDone(kAcceptStep) || !lesson_contract)
        return;
    const std::int32_t stock = sGameState::instance()->getStock(record.product);
    // Only the shortfall is added: an order of 10 with 4 in stock puts in 6. The sign is refreshed
    // at once so that it can turn to ready.
    if (stock < record.task_count)
    {
        if (cWareHouse* warehouse = cWareHouse::getInstance())
            warehouse->putProducts(record.product, record.task_count - stock);
        refreshTaskSign();
    }
    else if (!cTutorialManager::isStepDone(kContractLessonEnd))
    {
        // The delivery dialog was closed before the delivery: the lesson points at the customer again.
        const cAddLevelConfirm* delivery = cAddLevelConfirm::getInstance();
        // A done delivery step would not be due again, so it is reset, but not while the dialog is
        // open, where the player can still deliver.
        if (cTutorialManager::isStepDone(kDeliveryStep) && !(delivery && delivery->isVisible()))
            tutorial->resetStep(kDeliveryStep);
        if (tutorial->isStepDue(kDeliveryStep))
            pointLessonAtMe(*tutorial, kDeliveryStep);
    }
}

void cCustomer::update()
{
    cFieldObject<Engine::cAnimButton>::update();
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (record && record->is_task && isTutorialOn() && !isGamePaused())
        runContractLesson(*record);
    if (isGamePaused())
        return;
    const cCustomerTables* shared = tables();
    if (!record || !shared)
        return;
    const float dt = frameTime();
    // A standing customer plays one idle animation, holds its last frame for the pause length,
    // then starts a randomly picked one.
    if (!isWalkingState(record->state))
    {
        if (m_idle_pause)
        {
            m_idle_timer -= dt;
            if (m_idle_timer > 0.0f)
                return;
            m_idle_pause = false;
            // The record's pose is the customer machine's; the view picks its own idle to show.
            applyColumn(*record, kFirstStandingPose + randomIntInRange(0, kStandingPoseCount));
            // The figure and border still stand near the end of the last animation. Without the
            // restart the new one would be over at once and the pause would begin again.
            restartAnimation();
            return;
        }
        const float step = dt * shared->getAnimCoef(record->type, m_column);
        // Tested before advancing, so the animation stops short of its end instead of running past
        // it: at 1.95 of 2.0 a step of 0.1 starts the pause and the frame at 1.95 stays.
        if (shared->getAnimLength(record->type, m_column) <= getAnimPosition() + step)
        {
            m_idle_pause = true;
            m_idle_timer = m_idle_pause_length;
            return;
        }
        advanceAnimations(step);
        return;
    }
    float step = dt * shared->getAnimCoef(record->type, record->look);
    // Buyers on their way to a stall and customers walking out move their legs faster; task
    // customers on their way in keep the normal pace.
    const bool hurried = (record->to_counter && !record->is_task && record->state != sCustomerState::kAtCounter) ||
                         record->state == sCustomerState::kWalkingOut;
    if (hurried)
        step *= shared->getAccelerate();
    // Walking up or down the square plays faster the more the figure is pitched; walking sideways
    // is unchanged. With a pitch of 30 degrees the factor is 1.5 straight along y and 1 along x.
    step *= 1.0f + std::sin(getPitch()) * std::fabs(std::sin(getYaw()));
    advanceAnimations(step);
}

// Figure and border advance by the same step; moving one without the other would pull the outline
// away from the pose.
void cCustomer::advanceAnimations(float dt)
{
    advanceAnimation(dt);
    m_border->advanceAnimation(dt);
}

// ---- input ----------------------------------------------------------------------------------------------------

void cCustomer::applyState(int state)
{
    // Only task customers light up through the overlay; the others keep the button's usual
    // handling of states.
    if (!isTaskCustomer())
    {
        cFieldObject<Engine::cAnimButton>::applyState(state);
        return;
    }
    const bool lit = state == StateHover || state == StatePressed;
    lit ? m_overlay->show() : m_overlay->hide();
    const unsigned flags = getRenderType();
    // Just the mask bit is set or cleared, so the other render flags survive. Both the overlay and
    // this bit must change together, as the overlay is drawn through the mask.
    setRenderType(lit ? flags | Engine::RenderFlag::kMaskWriter : flags & ~Engine::RenderFlag::kMaskWriter);
}

void cCustomer::onMouseEnter()
{
    cFieldObject<Engine::cAnimButton>::onMouseEnter();
    if (isTaskCustomer())
        m_baloon->setHighlight(true);
}

void cCustomer::onMouseLeave()
{
    cFieldObject<Engine::cAnimButton>::onMouseLeave();
    if (isTaskCustomer())
        m_baloon->setHighlight(false);
}

void cCustomer::onMouseDown()
{
    // The base class's press handling may destroy this customer, so the check is taken beforehand
    // and asked before any member is used again.
    const sLifeCheck self = lifeCheck();
    cFieldObject<Engine::cAnimButton>::onMouseDown();
    const Engine::iLogic* logic = Engine::iLogic::getInstance();
    const Vector2* cursor = logic ? logic->getCursorPosition() : nullptr;
    if (self.alive() && cursor)
        answerPress(*cursor, ePart::Figure);
}

// Finds which part of her is frontmost at the point and, if asked, its depth, by which customers
// can be compared. The sign counts as the balloon. At equal depth the part considered first wins,
// so the figure comes before the balloon; with nothing hit the depth is 0.
cCustomer::ePart cCustomer::partAt(const Vector2& point, float* depth) const
{
    ePart part = ePart::Nowhere;
    float front = 0.0f;
    const auto consider = [&](ePart candidate, const Engine::cControl& control)
    {
        // The first hit is taken whatever its depth, since a part at depth 0 or below would
        // otherwise lose to the starting value.
        if (part == ePart::Nowhere || control.getDeep() > front)
        {
            part = candidate;
            front = control.getDeep();
        }
    };
    if (hitTest(point))
        consider(ePart::Figure, *this);
    // The contract sign stands in her balloon; the balloon's button takes the presses there.
    if (m_task_sign->isVisible() && m_task_sign->containsPoint(point))
        consider(ePart::Baloon, *m_task_sign);
    if (const Engine::cButton* button = m_baloon->getButton();
        button && button->isVisible() && button->isEnabled() && button->hitTest(point))
        consider(ePart::Baloon, *button);
    if (depth)
        *depth = front;
    return part;
}

// Figure and balloon may both report the same press. Each names itself as the part, and only the
// one that partAt finds in front goes on, so a single press cannot open the dialog twice.
void cCustomer::answerPress(const Vector2& point, ePart part)
{
    if (isGamePaused() || !m_market)
        return;
    // Of the customers at the point only the one drawn in front answers, and her figure and balloon
    // answer one press once.
    if (m_market->customerInFrontAt(point) != this || partAt(point) != part)
        return;
    // The balloon answers within the square only.
    if (part == ePart::Baloon && !m_click_area.contains(point))
        return;
    if (!isTaskCustomer())
    {
        sayWhatSheDoes();
        return;
    }
    if (isTutorialOn())
    {
        const cTutorialManager* tutorial = cTutorialManager::getInstance();
        // While a lesson bubble is up, the contract dialog opens only for the two steps that ask
        // for a press on a customer, the offer and the delivery; during any other step the press
        // is refused.
        if (tutorial->isStepShowing() && tutorial->getCurrentStep() != kOfferStep &&
            tutorial->getCurrentStep() != kDeliveryStep)
        {
            refuseWhileBubbleShows(m_market, *this);
            return;
        }
    }
    m_market->openContractDialog(*this);
}

void cCustomer::sayWhatSheDoes()
{
    const sCustomerState* record = sGameState::instance()->findCustomerOrNull(m_id);
    if (!record)
        return;
    const wchar_t* doing = L"Looking around the market";
    // The state is asked before to_counter, so a customer already at the stall is not said to be
    // on her way to it.
    if (record->state == sCustomerState::kAtCounter || record->state == sCustomerState::kTurningToCounter)
        doing = L"Buying at a stall";
    else if (isLeaving(record->state))
        doing = L"Leaving the market";
    else if (record->to_counter)
        doing = L"On the way to a stall";
    // The market is used unchecked here: answerPress has already turned back a customer without
    // one.
    m_market->playWrongActionSound();
    showRefusalWords(m_market, doing, wordsPoint());
}

// Gives the middle of her picture's top edge. With the foot at y 400, a height offset of 60 and a
// picture 120 high, the picture's centre is at 340 and the words go to 280.
Vector2 cCustomer::wordsPoint() const
{
    // Her picture is drawn its height offset above her foot.
    return getPosition() - Vector2(0.0f, getHeightOffset() + getSize().y / 2.0f);
}
