#pragma once

#include <array>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cBack.h"
#include "game/state/GameSizes.h"

namespace Engine
{
class cButtonPrototype;
class cTextAnimButton;
class cTextLine;
}
class cAward;
class cAwardButton;
class cAwardPanel;

// The awards screen ("Awards/Awards.xml"): one button per award, won awards in their own colours and the
// others dark, each with a tip that says what earns it; a caption and a return button. The main menu
// and the in-game menu open it for browsing; the award manager opens it when an award is earned, lands
// the award's picture on its button and shows the congratulation panel over it.
class cAwards : public Engine::cSingleton<cAwards>, public Engine::cBack
{
public:
    using ReturnCallback = void (*)();

    // Throws "Object already exist." while another awards screen lives. The file's root keys show and
    // enable the screen; its openers hide it and fade it in. A missing or damaged file is logged,
    // naming it, and leaves the screen without its look.
    explicit cAwards(Engine::cView* parent = nullptr);
    ~cAwards() override;

    // The back's keys and decorations, "ReturnButton", "CaptionText", then per award row its
    // "DescText" and its "Button".
    void load(const Engine::iXML& root) override;
    // Shows every button as won or not, as the current game's statistics say.
    void onShow() override;

    // Each button won or not by the shown byte of its award's statistic.
    void refreshButtons();
    void setButtonEarned(int award);
    Vector2 getButtonPosition(int award) const;
    const std::wstring& getDescText(int award) const;

    // Opens the congratulation panel of the presented award; without a panel file the award flies to
    // its button at once.
    void showAwardPanel(cAward& award);
    cAward* getOpenAward() const { return m_open_award; }
    // The congratulation panel while it is open, else null.
    cAwardPanel* getPanel() const { return m_panel; }
    // A picture that goes away before its panel's OK is no longer the open award.
    void forgetAward(const cAward* award)
    {
        if (m_open_award == award)
            m_open_award = nullptr;
    }

    // Called once the screen is left.
    void setReturnCallback(ReturnCallback callback) { m_return_callback = callback; }
    ReturnCallback getReturnCallback() const { return m_return_callback; }

    Engine::cTextAnimButton* getReturnButton() const { return m_return_button; }
    Engine::cTextLine* getCaption() const { return m_caption; }
    cAwardButton* getButton(int award) const;

private:
    static void onReturnClick(Engine::cButtonPrototype* button);
    static void onPanelOk(Engine::cButtonPrototype* button);
    // The open award's statistic is shown; its picture flies to its button; the screen waits for it.
    void sendOpenAwardHome();

    Engine::cTextAnimButton* m_return_button = nullptr;
    Engine::cTextLine* m_caption = nullptr;
    std::array<cAwardButton*, kAwardCount> m_buttons{};
    std::array<std::wstring, kAwardCount> m_descriptions;
    cAward* m_open_award = nullptr;
    cAwardPanel* m_panel = nullptr;
    ReturnCallback m_return_callback = nullptr;
};
