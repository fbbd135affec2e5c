#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/kernel/cSingleton.h"
#include "engine/ui/cMovableBack.h"
#include "engine/ui/cState.h"

namespace Engine
{
class cPicture;
class cTextLine;
} // namespace Engine

// One line of the warehouse contents list: the product's icon and its "x" count, each loaded from the
// element of its name (Icon, Text) when the node and the control exist.
struct sProductInfoSlot
{
    void load(const Engine::iXML* node);

    Engine::cPicture* icon = nullptr;
    Engine::cTextLine* text = nullptr;
};

// The warehouse contents list that slides in beside the HUD's warehouse button while the cursor rests
// on it: one line per stocked product of the market list, in that list's order, with its "x" count.
// It slides out "VisibleTime" seconds (2 by default) after the cursor has left the button.
//
// Layout "gameUI/WareDetail.xml": the sliding panel's keys; "VisibleTime"; "ProductInfo", whose first 31
// children make the lines (18 at least: one per market product, else the file is refused and the list
// shows nothing); "ProductIcons", whose children are the looks of the products by their "index" (0 to
// 68; another index is left out and logged).
class cWareDetail : public Engine::cMovableBack, public Engine::cSingleton<cWareDetail>
{
public:
    static constexpr const char* kLayoutFile = "gameUI/WareDetail.xml";
    static constexpr std::size_t kMaxLines = 31;
    static constexpr std::size_t kLeastLines = 18;
    static constexpr float kDefaultVisibleTime = 2.0f;

    using Engine::cSingleton<cWareDetail>::getInstance;

    // Built out of sight. Throws "Object already exist." for a second list.
    explicit cWareDetail(Engine::cView* parent);
    ~cWareDetail() override;

    void load(const Engine::iXML& node) override;
    // The slide, then the countdown to closing.
    void update() override;

    bool isOpen() const { return m_is_open; }
    // Fills the lines and slides in; the list stays while the cursor is on the button.
    void open();
    // The cursor has left the button: the list closes after its visible time.
    void startHideCountdown();
    // Refills the lines (only while open).
    void refreshList();
    // Slides out at once.
    void close();

    std::size_t getLineCount() const { return m_lines.size(); }
    const sProductInfoSlot& getLine(std::size_t index) const { return m_lines[index]; }
    float getVisibleTime() const { return m_visible_time; }
    float getHideCountdown() const { return m_hide_countdown; }

private:
    std::vector<sProductInfoSlot> m_lines;
    float m_visible_time = kDefaultVisibleTime;
    float m_hide_countdown = 0.0f;
    bool m_is_open = false;
    std::vector<Engine::cState> m_looks;
};
