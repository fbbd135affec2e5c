#pragma once

// Tutorial steps that more than one part of the game answers or points at.
inline constexpr int kFillPotStep = 2;
inline constexpr int kLastHarvestStep = 10;
inline constexpr int kStoreHarvestStep = 11;
inline constexpr int kMarketButtonStep = 12;
inline constexpr int kPlayerCounterStep = 14;
inline constexpr int kStallOpenedStep = 18;
inline constexpr int kBackFromMarketStep = 19;
inline constexpr int kSeedPlaceStep = 22;
inline constexpr int kSpadeStep = 23;
inline constexpr int kSowStep = 26;
inline constexpr int kOfferStep = 28;
inline constexpr int kAcceptStep = 29;
inline constexpr int kContractLessonEnd = 31;
inline constexpr int kProductionButtonStep = 34;
inline constexpr int kOpenBuildingShopStep = 35;
inline constexpr int kBuildingShopInfoStep = 36;
inline constexpr int kBuyBuildingStep = 37;
inline constexpr int kPlaceBuildingStep = 38;
inline constexpr int kFirstJobStep = 39;
inline constexpr int kUnloadLessonStep = 40;
// A hint among the production lesson's steps: it waits for an upgrade the player can make.
inline constexpr int kUpgradeHintStep = 41;
inline constexpr int kFreeBuildingStep = 42;
inline constexpr int kFullScytheStep = 50;
inline constexpr int kDryPlotStep = 54;
inline constexpr int kBackFromProductionStep = 56;
