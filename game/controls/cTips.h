#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/iXML.h"
#include "engine/ui/cControl.h"
#include "engine/ui/cMultilineText.h"
#include "engine/ui/cPicture.h"
#include "engine/ui/cState.h"
#include "engine/ui/cTextLine.h"
#include "engine/ui/cView.h"
#include "game/play/cGame.h"
#include "game/tutorial/cTutorialManager.h"
#include "game/controls/FrameTime.h"

// Adds to a button a tooltip: a back picture with text lines, pictures and multi-line texts on it that
// comes into view after the cursor has rested on the button for WaitTime seconds, fades in over
// TipsAlphaChangeTime, follows the button while shown, and fades out when the cursor leaves, when the
// button is pressed or released, and in every frame in which the game is paused or the tutorial shows
// a step. A tip whose text lines all stand empty does not come. T is any button class.
//
// The tip lies diagonally from the button toward the centre of the 800 x 600 screen, Offset away from
// the button's centre per axis, and its back picture is mirrored to the side it lies on: the
// UpLeftImage look is drawn as it is for a tip up and to the left of its button.
//
// The optional child element Tip holds Offset, TipsAlphaChangeTime and WaitTime, the back picture
// (Image), its corner look (UpLeftImage) and the lists Texts, Pics and MultiTexts, each child of which
// becomes one part of the tip. Part positions are offsets from the tip's anchor; their depths are
// absolute. A list's children come in the order of their names (those of one name in file order), and
// setTipTexts fills the lines in that order: the lines of one tip share a name.
template <class T> class cTips : public T
{
public:
    enum : int
    {
        Showing = 0, // waiting, then fading in
        Hiding = 1,  // fading out
    };

    // Where a tip part sits relative to the tip's anchor, and its draw depth, as loaded.
    struct sPartPlace
    {
        float x = 0.0f;
        float y = 0.0f;
        float deep = 0.0f;
    };

    explicit cTips(Engine::cView* parent = nullptr) : T(parent)
    {
        // A child of the button that stays hidden until a tip is due.
        m_back = new Engine::cPicture(this);
    }
    // The tip parts are child views of the button and die with it.
    ~cTips() override = default;

    void load(const Engine::iXML& node) override
    {
        T::load(node);
        Engine::iXML* tip = nullptr;
        if (!node.getChild("Tip", tip) || !tip)
            return;

        parseVector2(m_offset, tip->getAttribute(L"Offset"));
        parseFloat(m_alpha_change_time, tip->getAttribute(L"TipsAlphaChangeTime"));
        parseFloat(m_wait_time, tip->getAttribute(L"WaitTime"));

        // A second load adds a second set of parts; only the new ones take their places from it.
        const std::size_t first_new = m_parts.size();
        // The back picture moved with the button when the button's position was loaded; its place is an
        // offset from the anchor, (0, 0) unless Image gives one.
        m_back->setPosition(Vector2());
        Engine::iXML* element = nullptr;
        if (tip->getChild("Image", element) && element)
            m_back->load(*element);
        m_parts.push_back(m_back);
        m_back->hide();
        if (tip->getChild("UpLeftImage", element) && element)
        {
            m_corner_look.load(*element);
            m_has_corner_look = true;
        }
        makeParts<Engine::cTextLine>(*tip, "Texts");
        makeParts<Engine::cPicture>(*tip, "Pics");
        makeParts<Engine::cMultilineText>(*tip, "MultiTexts");

        for (std::size_t i = first_new; i < m_parts.size(); ++i)
        {
            Engine::cControl* part = m_parts[i];
            part->setAlpha(0.0f);
            m_places.push_back({part->getPosition().x, part->getPosition().y, part->getDeep()});
        }
        m_back_width = m_back->getSize().x;
    }

    // The tip's text lines take the texts in their order (a line left over is emptied), and the back
    // picture widens from its layout's width to hold the widest of them with the margin on each side:
    // a tip that says what a price buys names numbers of any length.
    void setTipTexts(const std::vector<std::wstring>& texts, float margin = 10.0f)
    {
        std::size_t next = 0;
        float widest = 0.0f;
        for (Engine::cControl* part : m_parts)
            if (auto* line = dynamic_cast<Engine::cTextLine*>(part))
            {
                line->setText(next < texts.size() ? texts[next] : std::wstring());
                ++next;
                // An empty line takes no room on the tip.
                if (line->getText().empty())
                    line->hide();
                else
                    line->show();
                widest = std::max(widest, line->getTextWidth());
            }
        const float width = std::max(m_back_width, widest + 2.0f * margin);
        if (width != m_back->getSize().x)
            m_back->setSize(Vector2(width, m_back->getSize().y));
    }
    // The texts of the tip's lines, in their order.
    std::vector<std::wstring> getTipTexts() const
    {
        std::vector<std::wstring> texts;
        for (Engine::cControl* part : m_parts)
            if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part))
                texts.push_back(line->getText());
        return texts;
    }

    void update() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::update();
        if (!self.alive())
            return;
        if (isSuppressed() || saysNothing())
            m_direction = Hiding;
        const float dt = frameTime();

        if (m_direction == Showing && m_wait_left != 0.0f)
        {
            m_wait_left -= dt;
            if (m_wait_left <= 0.0f)
                m_wait_left = 0.0f;
            return;
        }
        if (m_direction == Showing && m_tip_alpha >= 1.0f)
        {
            // A shown tip follows its button; placing it again while the button stays would rebuild the
            // back's look every frame.
            if (T::getPosition() != m_placed_at)
                placeTip();
            return;
        }
        if (m_direction == Hiding && m_tip_alpha <= 0.0f)
            return;

        // A change time of 0 or less shows or hides the tip at once instead of dividing by it.
        if (m_alpha_change_time > 0.0f)
            m_tip_alpha += (m_direction == Hiding ? -dt : dt) / m_alpha_change_time;
        else
            m_tip_alpha = m_direction == Hiding ? 0.0f : 1.0f;
        // Without a Tip element there is nothing to show.
        if (m_parts.empty())
            return;
        for (Engine::cControl* part : m_parts)
            part->setAlpha(m_tip_alpha);
        if (m_back->getAlpha() <= 0.0f)
            m_back->hide();
        else if (!m_back->isVisible())
            m_back->show();
    }

    void onEnable() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::onEnable();
        if (!self.alive())
            return;
        m_back->hide();
        m_tip_alpha = 0.0f;
        if (T::hitTest(T::cursor()))
        {
            m_direction = Showing;
            placeTip();
            m_tip_alpha = 0.0f;
            m_wait_left = m_wait_time;
        }
    }

    void onDisable() override
    {
        m_back->hide();
        const sLifeCheck self = T::lifeCheck();
        T::onDisable();
        if (!self.alive())
            return;
        m_tip_alpha = 0.0f;
        m_direction = Hiding;
    }

    void onMouseDown() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::onMouseDown();
        if (self.alive())
            m_direction = Hiding;
    }

    void onMouseUp() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::onMouseUp();
        if (self.alive())
            m_direction = Hiding;
    }

    // A press on the greyed button is told why in words where it was made: the tip makes room.
    void onGreyedPress() override
    {
        m_direction = Hiding;
        T::onGreyedPress();
    }

    void onMouseEnter() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::onMouseEnter();
        if (!self.alive() || isSuppressed())
            return;
        m_direction = Showing;
        m_wait_left = m_wait_time;
        placeTip();
    }

    void onMouseLeave() override
    {
        const sLifeCheck self = T::lifeCheck();
        T::onMouseLeave();
        if (self.alive() && !isSuppressed())
            m_direction = Hiding;
    }

    // The tip starts to fade out, as when the cursor leaves the button.
    void fadeOutTip() { m_direction = Hiding; }

    // The tip goes at once, without its fade: for a button that runs none of its tip's fades while the
    // game stands still, whose tip would otherwise stand frozen over what paused it.
    void dropTip()
    {
        m_direction = Hiding;
        m_wait_left = 0.0f;
        m_tip_alpha = 0.0f;
        for (Engine::cControl* part : m_parts)
            part->setAlpha(0.0f);
        m_back->hide();
    }

    // Hides the button and its tip at once; the fade state stays as it is.
    virtual void hideWithTip()
    {
        T::hide();
        m_back->hide();
    }

    // Puts the tip at its anchor, diagonally from the button toward the screen centre, and mirrors the
    // back picture to the side it lies on.
    void placeTip()
    {
        const Vector2 p = T::getPosition();
        m_placed_at = p;
        float dx = m_offset.x;
        float dy = m_offset.y;
        if (p.x > 400.0f)
        {
            dx = -m_offset.x;
            m_back->setInverceX(false);
        }
        else
            m_back->setInverceX(true);
        if (p.y > 300.0f)
        {
            dy = -m_offset.y;
            m_back->setInverceY(false);
        }
        else
            m_back->setInverceY(true);
        // Without an UpLeftImage the look the Image element gave stays.
        if (m_has_corner_look)
            m_back->assign(m_corner_look);
        // A back widened for long words would leave the screen near its edge: the whole tip moves in.
        constexpr float kScreenWidth = 800.0f;
        const float half_width = m_back->getSize().x / 2.0f;
        float centre = p.x + dx;
        for (std::size_t i = 0; i < m_parts.size() && i < m_places.size(); ++i)
            if (m_parts[i] == m_back)
                centre += m_places[i].x;
        const float shift = std::clamp(centre, half_width, std::max(half_width, kScreenWidth - half_width)) - centre;
        for (std::size_t i = 0; i < m_parts.size() && i < m_places.size(); ++i)
        {
            m_parts[i]->setPosition(Vector2(p.x + dx + shift + m_places[i].x, p.y + dy + m_places[i].y));
            m_parts[i]->setDeep(m_places[i].deep);
        }
    }

    Engine::cPicture* getTipBack() const { return m_back; }
    const std::vector<Engine::cControl*>& getTipParts() const { return m_parts; }
    const std::vector<sPartPlace>& getPartPlaces() const { return m_places; }
    const Engine::cState& getCornerLook() const { return m_corner_look; }
    int getDirection() const { return m_direction; }
    float getTipAlpha() const { return m_tip_alpha; }
    float getWaitLeft() const { return m_wait_left; }
    float getWaitTime() const { return m_wait_time; }
    float getTipsAlphaChangeTime() const { return m_alpha_change_time; }
    const Vector2& getOffset() const { return m_offset; }

protected:
    using sLifeCheck = typename T::sLifeCheck;

    // The game holds every tip still while it is paused or its tutorial explains the screen.
    static bool isSuppressed() { return isTutorialStepShowing() || isGamePaused(); }

    // A tip whose text lines all stand empty has nothing to say and stays away.
    bool saysNothing() const
    {
        bool has_lines = false;
        for (const Engine::cControl* part : m_parts)
            if (const auto* line = dynamic_cast<const Engine::cTextLine*>(part))
            {
                if (!line->getText().empty())
                    return false;
                has_lines = true;
            }
        return has_lines;
    }

private:
    // One part of class P on the back picture for each child of the named list, in list order.
    template <class P> void makeParts(const Engine::iXML& tip, const char* list)
    {
        Engine::iXML* elements = nullptr;
        if (!tip.getChild(list, elements) || !elements)
            return;
        const std::size_t count = elements->getChildCount();
        for (std::size_t i = 0; i < count; ++i)
        {
            Engine::iXML* element = nullptr;
            if (!elements->getChildAt(i, element) || !element)
                continue;
            P* part = new P(m_back);
            part->load(*element);
            m_parts.push_back(part);
        }
    }

    std::vector<Engine::cControl*> m_parts;
    std::vector<sPartPlace> m_places;
    float m_wait_time = 2.0f;
    float m_wait_left = 0.0f;
    float m_alpha_change_time = 0.1f;
    float m_tip_alpha = 0.0f;
    int m_direction = Hiding;
    Vector2 m_offset{100.0f, 100.0f};
    Engine::cPicture* m_back = nullptr;
    // The back picture's width in the layout: texts may widen it, never narrow it.
    float m_back_width = 0.0f;
    Engine::cState m_corner_look;
    bool m_has_corner_look = false;
    // Where the button was when the tip was last placed.
    Vector2 m_placed_at{-1.0e9f, -1.0e9f};
};
