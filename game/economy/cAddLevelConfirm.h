#pragma once

#include <cstdint>

#include "engine/kernel/cSingleton.h"
#include "game/economy/cKontraktDialog.h"

// The delivery dialog of an accepted contract: what is asked and the time left; Yes (only with enough
// stock) hands the goods over for the contract's price.
//
// Layout: "gameUI/AddLevelConfirm.xml" (YesButton, NoButton and the shared fields).
class cAddLevelConfirm : public cKontraktDialog, public Engine::cSingleton<cAddLevelConfirm>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/AddLevelConfirm.xml";
    using Engine::cSingleton<cAddLevelConfirm>::getInstance;

    // Throws "Object already exist." for a second delivery dialog.
    explicit cAddLevelConfirm(Engine::cView* parent = nullptr);
    ~cAddLevelConfirm() override;

    void update() override;
    void onFadedIn() override;

    // Shows the customer's contract (-1 keeps the customer shown); Yes takes a click when the stock
    // suffices, and is greyed otherwise: a press on it then says the warehouse holds too little. The
    // opener fades the dialog in.
    void fill(std::int32_t customer_id, bool can_deliver);

    static void onDeliver(Engine::cButtonPrototype* button);
    static void onClose(Engine::cButtonPrototype* button);
    static void onDeliverGreyed(Engine::cButtonPrototype* button);
    // While the contract lesson waits for the delivery.
    const wchar_t* lessonKeepsOpen() const override;
};
