#pragma once

#include "engine/ui/cButtonPrototype.h"

namespace Engine
{
class cTexture;
}
class cAward;
class cAwardTip;

// The button of one award on the awards screen: its icon when the award is won, a dark icon when not.
// Resting the mouse on it fades in the award's tip and, for a won award, grows the award's picture over
// it; while that picture is up the icon stays dark.
class cAwardButton : public Engine::cButtonPrototype
{
public:
    // Makes its tip and its hover picture (hidden, at rest).
    cAwardButton(Engine::cView* parent, int award_index);
    ~cAwardButton() override;

    // Hides the hover picture once it has shrunk back, and shows the icon again.
    void update() override;
    // The button's keys, then "texture_disabled" (empty: the dark icon is the icon). The tip loads from
    // "Awards/AwardTip.xml" with the award's description, beside the button.
    void load(const Engine::iXML& node) override;
    void onEnable() override;
    void onDisable() override;
    // 1: the icon with smooth filtering; 0, 2 and 3: the dark icon.
    void applyState(int state) override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    void setEarned(bool earned);
    bool isEarned() const { return m_earned; }
    int getAwardIndex() const { return m_award_index; }
    cAwardTip* getTip() const { return m_tip; }
    cAward* getHoverPicture() const { return m_hover_picture; }
    Engine::cTexture* getNormalTexture() const { return m_normal_texture; }
    Engine::cTexture* getDarkTexture() const { return m_dark_texture; }

private:
    void showLook() { applyState(m_earned ? StateNormal : StateDisabled); }
    void releaseTextures();

    int m_award_index = 0;
    Engine::cTexture* m_normal_texture = nullptr;
    Engine::cTexture* m_dark_texture = nullptr;
    cAwardTip* m_tip = nullptr;
    cAward* m_hover_picture = nullptr;
    bool m_earned = false;
    bool m_loading = false;
};
