#pragma once

#include <array>
#include <cstdint>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/ui/cAnimButton.h"
#include "engine/ui/cState.h"
#include "game/farm/cFieldObject.h"

namespace Engine
{
class cControl;
class cPicture;
class cProgressFloat;
class cTextMoney;
} // namespace Engine
class cCustomerBaloon;
class cCustomerTables;
class cMarket;
class cTutorialManager;
struct sCustomerState;

// The figure of one customer on the market square: one of six customer types walking or standing, with
// its border, shadow and highlight, and a thought balloon that shows the wanted product beside the most
// the customer will pay, whether he bought as he leaves, or a task customer's contract sign with its
// time gauge. The view holds only the customer's id: the customer machine moves the record and calls the
// view; the market creates and drops the views.
class cCustomer : public cFieldObject<Engine::cAnimButton>
{
public:
    static constexpr const char* kLayoutFile = "Customer/Customer.xml";
    // Sign looks.
    static constexpr int kSignOfferWaiting = 0;
    static constexpr int kSignContractReady = 1;
    static constexpr int kSignContractRunning = 2;
    // The contract lesson's own contract (its time is the lesson's), while the lesson runs: once it is
    // accepted the warehouse is filled up to what it asks, so that the lesson can be finished.
    static bool isLessonContract(const sCustomerState& record);

    // Builds the view of the customer from "Customer/Customer.xml", on the market's scene.
    cCustomer(std::int32_t id, cMarket* market);
    ~cCustomer() override;

    std::int32_t getId() const { return m_id; }

    // The look, balloon, sign and gauge from the record.
    void refresh();
    // Faces the record's walking direction.
    void faceDirection();
    void refreshTaskSign();
    void refreshWaitGauge();
    void refreshBuyPrice();
    void restartAnimation();
    bool isTaskCustomer() const;

    void update() override;
    void load(const Engine::iXML& node) override;
    void setYaw(float radians) override;
    void setPosition(const Vector2& point) override;
    void applyState(int state) override;
    void onMouseDown() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    // The parts of her that a press may land on: her figure, and her thought balloon with a task
    // customer's contract sign in it.
    enum class ePart
    {
        Nowhere,
        Figure,
        Baloon,
    };
    // The part of her drawn in front at the point, and the depth it is drawn at.
    ePart partAt(const Vector2& point, float* depth = nullptr) const;
    // A press on her figure or her balloon, made at the point, when she is the one in front there: a
    // task customer opens her contract's dialog; any other says what she is doing.
    void answerPress(const Vector2& point, ePart part);
    // Where words about her rise: over her head.
    Vector2 wordsPoint() const;

    // The balloon with what it holds (and a task customer's time gauge) moved by the offset from its
    // place in the layout, so that it stands clear of other balloons and the stalls' name plates and
    // inside the screen.
    void setBaloonOffset(const Vector2& offset);
    const Vector2& getBaloonOffset() const { return m_baloon_offset; }
    // The balloon raised the distance straight above its place in the layout.
    void setBaloonLift(float lift) { setBaloonOffset(Vector2(0.0f, -lift)); }
    float getBaloonLift() const { return -m_baloon_offset.y; }
    // Where the balloon is drawn: its body and caps, with the time gauge below it when that shows.
    RectF baloonBox() const;

    // ---- for tests and the balloon ----
    cCustomerBaloon* getBaloon() const { return m_baloon; }
    Engine::cPicture* getThinkIcon() const { return m_think_icon; }
    Engine::cPicture* getStatusIcon() const { return m_status_icon; }
    Engine::cPicture* getTaskSign() const { return m_task_sign; }
    Engine::cProgressFloat* getTimeGauge() const { return m_time_gauge; }
    Engine::cTextMoney* getBuyPriceText() const { return m_buy_price; }
    Engine::cPicture* getBorder() const { return m_border; }
    Engine::cPicture* getOverlay() const { return m_overlay; }
    int getSignLook() const { return m_sign_look; }
    int getColumn() const { return m_column; }

private:
    const cCustomerTables* tables() const;
    // Lays the balloon out around the think icon and the second widget.
    void layOutBaloon(Engine::cControl* second, float second_width, bool is_price);
    void applyColumn(const sCustomerState& record, int column);
    void advanceAnimations(float dt);
    // The balloon's parts: the balloon itself, the buy price, the task sign and the time gauge.
    std::array<Engine::cControl*, 4> baloonParts() const;
    // The contract lesson's steps, raised on a task customer.
    // Shows the contract lesson's step with its arrow on this customer.
    void pointLessonAtMe(cTutorialManager& tutorial, int step);
    // Words over her of what she is doing: a customer without a contract takes no click.
    void sayWhatSheDoes();
    void runContractLesson(const sCustomerState& record);

    std::int32_t m_id = 0;
    cMarket* m_market = nullptr;
    Engine::cPicture* m_border = nullptr;
    Engine::cPicture* m_shadow = nullptr;
    std::array<Vector2, 6> m_shadow_offsets{};
    int m_left_cloud_offset = 0;
    int m_right_cloud_offset = 0;
    cCustomerBaloon* m_baloon = nullptr;
    Engine::cPicture* m_task_sign = nullptr;
    Engine::cProgressFloat* m_time_gauge = nullptr;
    Engine::cPicture* m_think_icon = nullptr;
    Engine::cPicture* m_status_icon = nullptr;
    Engine::cTextMoney* m_buy_price = nullptr;
    std::array<Engine::cState, 2> m_status_looks;
    std::array<Engine::cState, 3> m_sign_looks;
    RectF m_click_area{10.0f, 40.0f, 790.0f, 500.0f};
    DXColor m_good_price_colour{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_bad_price_colour{1.0f, 0.0f, 0.0f, 1.0f};
    bool m_idle_pause = false;
    float m_idle_timer = 0.0f;
    float m_idle_pause_length = 0.0f;
    Engine::cPicture* m_overlay = nullptr;
    int m_sign_look = -1;
    int m_column = -1;
    Vector2 m_baloon_offset;
};
