#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/Vector2.h"
#include "engine/kernel/cSingleton.h"
#include "engine/ui/cAlphaBack.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cPicture;
class cTextLine;
} // namespace Engine

// The small tip beside the plot under the cursor: the crop's name and icon, or the dug-plot text. One
// fading panel serves every plot: a plot tells it when the cursor enters and leaves; it waits
// "WaitShowTime" before fading in and "WaitHideTime" before fading out, and moving from plot to plot
// simply moves it to the new one.
class cFieldTip : public Engine::cAlphaBack, public Engine::cSingleton<cFieldTip>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/FarmFieldTip.xml";

    // Builds the tip on the parent and reads "gameUI/FarmFieldTip.xml" (a damaged file is reported and
    // leaves the tip empty). Throws "Object already exist." for a second tip.
    explicit cFieldTip(Engine::cView* parent);

    // The panel's keys, then the parts, "PloughtedString", the wait times, "PointerOffset" and
    // "PloughtedIcon".
    void load(const Engine::iXML& node) override;
    // The cursor entered plot index: the tip moves there at alpha 0 and fades in after the wait.
    void showFor(int index);
    // The cursor left plot index: when it is the plot shown, the tip fades out after the wait.
    void hideFor(int index);
    void update() override;
    void onHide() override;

    int getField() const { return m_field; }
    bool isIdle() const { return m_idle; }
    bool isCountingToShow() const { return m_showing; }
    const Vector2& getContentSize() const { return m_content_size; }
    Engine::cTextLine* getCultureText() const { return m_culture_text; }
    Engine::cPicture* getCultureIcon() const { return m_culture_icon; }
    Engine::cPicture* getLeftCap() const { return m_left_cap; }
    Engine::cPicture* getRightCap() const { return m_right_cap; }
    Engine::cPicture* getBody() const { return m_body; }

private:
    // The text and icon of the plot's record.
    void setContents(int index);
    // The plot's state and crop as the tip shows them; the tip follows a change while it is up.
    bool showsRecordOf(int index) const;
    // The tip's left end beside the plot at that place: the layout's offset, unless the tip would cover
    // what the tutorial's showing step points at.
    Vector2 leftEndBeside(const Vector2& plot) const;
    // Frame, icon and text laid out from the left end.
    void layout(const Vector2& left_end);

    Engine::cPicture* m_body = nullptr;
    Engine::cPicture* m_right_cap = nullptr;
    Engine::cPicture* m_left_cap = nullptr;
    Engine::cTextLine* m_culture_text = nullptr;
    Engine::cPicture* m_culture_icon = nullptr;
    Vector2 m_pointer_offset;
    Vector2 m_content_size;
    int m_field = -1;
    std::int32_t m_shown_state = -1;
    std::int32_t m_shown_crop = -1;
    float m_hide_countdown = 0.0f;
    float m_show_countdown = 0.0f;
    float m_wait_hide_time = 0.3f;
    float m_wait_show_time = 0.3f;
    bool m_showing = false;
    bool m_idle = true;
    Engine::cState m_ploughed_icon;
    std::wstring m_ploughed_string;
    // Follows the crop's name while the plot shows the fertiliser sack ("NoFertiliserString").
    std::wstring m_no_fertiliser_string;
};
