#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/farm/PlacedObjectDescriptions.h"
#include "game/farm/cInstrument.h"

namespace Engine
{
class cProgressFloat;
class cTextLine;
} // namespace Engine

// What the spade and the scythe share: a look, size, hit mask and shadow per model, and the wear
// display (a bar and "left/max" text in the colour of the wear) shown while a bought model is hovered.
// The starter models (0) never wear out and show no wear.
class cHandTool : public cInstrument
{
public:
    // Wear at or below these fractions shows the low or the average colour.
    static constexpr float kLowWear = 0.3f;
    static constexpr float kAverageWear = 0.6f;

    cHandTool(int uid, Engine::cView* parent, int drag_state, int type, std::size_t model_limit);

    int getModel() const;
    // The model's looks, size, mask and shadow, the carried or normal look, and the wear.
    void refreshLook() override;
    void setHighlighted(bool on) override;
    void load(const Engine::iXML& node) override;
    // Nothing while paused; the model's title in the tip, then the highlight rule over tools and plots.
    void onMouseEnter() override;
    // Not where a plot would be drawn over it: the tool would lie unseen and take the presses meant for
    // the plot.
    bool canPlaceAt(const Vector2& point) override;
    std::wstring whyUnfitAt(const Vector2& point) override;

    Engine::cPicture* getWearBack() const { return m_wear_back; }
    Engine::cProgressFloat* getWearBar() const { return m_wear_bar; }
    Engine::cTextLine* getWearText() const { return m_wear_text; }
    const std::wstring& getModelName(int model) const;

protected:
    // The widgets the subclass loads after the wear widgets, moved with the tool once loaded.
    virtual void loadToolWidgets(const Engine::iXML& /*node*/) {}
    // Moves a loaded child by the tool's position, and deepens it by the tool's depth when asked.
    void placeWidget(Engine::cControl& widget, bool add_depth) const;
    // Hidden, with its tip, while the tutorial has not yet brought the tool out.
    void applyTutorialVisibility(bool shown);
    // Whether the wear widgets lie at the tool's depth (the spade's) or at their own (the scythe's).
    virtual bool wearFollowsDepth() const = 0;

private:
    struct sModel
    {
        sToolModelRow row;
        Engine::cState normal;
        Engine::cState carried;
    };
    struct sShadow
    {
        sShadowConfig config;
        Engine::cState look;
    };

    // The plot that would be drawn over the tool set down with its foot at the point, or null.
    const cActionArea* findHidingPlot(const Vector2& point) const;
    // The wear fraction, false for a tool that shows no wear (a starter, or one without a maximum).
    bool wearFraction(float& fraction) const;
    void refreshWear();

    std::size_t m_model_limit;
    std::vector<std::unique_ptr<sModel>> m_models;
    std::vector<std::unique_ptr<sShadow>> m_shadows;
    Engine::cPicture* m_wear_back = nullptr;
    Engine::cProgressFloat* m_wear_bar = nullptr;
    Engine::cTextLine* m_wear_text = nullptr;
    DXColor m_high_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_average_color{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_low_color{1.0f, 1.0f, 1.0f, 1.0f};
};
