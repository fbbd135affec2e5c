#pragma once

#include "game/farm/cHandTool.h"

class cProgressDiscrete;

// The farmer's scythe lying on the farm (type bit 256): four models, the first the starter that never
// wears out. A click sends the farmer to take it; he mows and harvests with it and carries the harvest
// in it to the warehouse. While hovered it shows its load and the icon of the crop last loaded.
class cScythe : public cHandTool
{
public:
    static constexpr const char* kLayoutFile = "AAreas/Scythe.xml";
    static constexpr std::size_t kModelCount = 4;
    // The largest model shows no crop icon on its load.
    static constexpr int kModelWithoutCropIcon = 3;
    // Load bars show at most this many steps.
    static constexpr int kMaxLoadSteps = 99;

    // Builds the scythe of the record with that uid from "AAreas/Scythe.xml".
    cScythe(int uid, Engine::cView* parent, int drag_state);

    void update() override;
    void refreshLook() override;
    // Shows or hides the load bar with the crop icon and its plate.
    void showCollected(bool on);

    cProgressDiscrete* getLoadBar() const { return m_load_bar; }
    Engine::cPicture* getCropIcon() const { return m_crop_icon; }
    Engine::cPicture* getCropPlate() const { return m_crop_plate; }

protected:
    void loadToolWidgets(const Engine::iXML& node) override;
    bool wearFollowsDepth() const override { return false; }

private:
    // The total load and the highest crop loaded (-1 when empty).
    int loadTotal(int& last_crop) const;
    void refreshLoad();
    // The tutorial's harvest lesson: steps 7 to 10 point at this scythe and at the ripe plot.
    void runHarvestLesson();

    cProgressDiscrete* m_load_bar = nullptr;
    Engine::cPicture* m_crop_icon = nullptr;
    Engine::cPicture* m_crop_plate = nullptr;
};
