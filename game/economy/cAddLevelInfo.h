#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/cSingleton.h"
#include "game/economy/cKontraktDialog.h"

namespace Engine
{
class cMultilineText;
class cProgressFloat;
}

// The offer dialog of a contract customer: what is asked, for how much and for how long, with a gauge of
// the time the offer still stands. Accepting starts the contract; declining leaves the offer standing.
//
// Layout: "gameUI/AddLevelInfo.xml" (OkButton, CancelButton, the shared fields, WaitFloatBack and
// WaitFloat, and GiftNote, which says what the lesson's contract puts in the warehouse: the root's
// "LessonGiftText" with {count} and {product} filled in, wrapped to the dialog's width).
class cAddLevelInfo : public cKontraktDialog, public Engine::cSingleton<cAddLevelInfo>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/AddLevelInfo.xml";
    using Engine::cSingleton<cAddLevelInfo>::getInstance;

    // Throws "Object already exist." for a second offer dialog.
    explicit cAddLevelInfo(Engine::cView* parent = nullptr);
    ~cAddLevelInfo() override;

    void update() override;
    void load(const Engine::iXML& node) override;
    void onFadedOut() override;

    // Shows the customer's offer (-1 keeps the customer shown); the opener fades the dialog in.
    void fill(std::int32_t customer_id);
    Engine::cProgressFloat* getGauge() const { return m_gauge; }
    Engine::cMultilineText* getGiftNote() const { return m_gift_note; }
    Engine::cPicture* getGaugeBack() const { return m_gauge_back; }
    // The gauge of an offer: the share of its time left, in percent (full for an offer without time).
    static float offerPercent(float offer_timer, float offer_time);

    static void onAccept(Engine::cButtonPrototype* button);
    static void onDecline(Engine::cButtonPrototype* button);
    // While the contract lesson waits for the offer to be accepted.
    const wchar_t* lessonKeepsOpen() const override;

private:
    Engine::cPicture* m_gauge_back;
    Engine::cProgressFloat* m_gauge;
    Engine::cMultilineText* m_gift_note;
    std::wstring m_gift_text;
};
