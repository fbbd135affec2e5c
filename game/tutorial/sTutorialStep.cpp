/*
 * Fills a tutorial step from its row in the step file, leaving the countdown full and not starting
 * it.
 */
#include "game/tutorial/sTutorialStep.h"

#include "engine/kernel/iXML.h"
#include "game/awards/AwardsFile.h"
#include "game/tutorial/TutorialFile.h"

void sTutorialStep::load(const Engine::iXML& row, int position)
{
    const std::string file = TutorialFile::kSteps;
    index = position;
    // An empty text leaves the step's present text alone.
    const std::wstring& row_text = row.getAttribute(L"Text");
    if (!row_text.empty())
        text = row_text;
    TutorialFile::readVector2(row, L"Center", centre, file);
    TutorialFile::readVector2(row, L"TooltipImagePosition", tooltip_position, file);
    TutorialFile::readVector2(row, L"PersonageImageOffset", personage_offset, file);
    AwardsFile::readInt(row, L"SmileyIndex", smiley, file);
    AwardsFile::readFloat(row, L"TextMult", text_multiplier, file);
    AwardsFile::readFloat(row, L"TextInterlinear", text_interlinear, file);
    AwardsFile::readFloat(row, L"Timer", timer, file);
    // Clamped before the countdown copies it: a timer of -2 gives a countdown of 0, so no wait.
    if (timer < 0.0f)
        timer = 0.0f;
    countdown = timer;
}
