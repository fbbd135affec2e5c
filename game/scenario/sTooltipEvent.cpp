/*
 * Shows a scripted tooltip through the tutorial manager, with text, smiley and two positions
 * loaded from XML or a save. Without a tutorial manager the event does nothing.
 */
#include "game/scenario/sTooltipEvent.h"

#include "engine/kernel/ValueParsing.h"
#include "engine/kernel/iXML.h"
#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/tutorial/cTutorialManager.h"

void sTooltipEvent::loadData(const Engine::iXML& data)
{
    smiley_index = intAttribute(data, L"SmileyIndex", -1);
    parseVector2(image_position, data.getAttribute(L"TooltipImagePosition"));
    parseVector2(personage_offset, data.getAttribute(L"PersonageImageOffset"));
    data.getChildText("TooltipText", text);
}

void sTooltipEvent::execute()
{
    // The offset goes before the image position here, the reverse of the saved order; both are
    // vectors, so a swap would compile unnoticed.
    if (cTutorialManager* tutorial = cTutorialManager::getInstance())
        tutorial->showScenarioTooltip(text, smiley_index, personage_offset, image_position);
}

void sTooltipEvent::read(cSaveReader& in)
{
    sBaseEvent::read(in);
    smiley_index = in.readInt();
    image_position = in.readVector();
    personage_offset = in.readVector();
    text = in.readText("the tooltip text");
}

// The order must match read, as the fields carry no names.
void sTooltipEvent::write(cSaveWriter& out) const
{
    sBaseEvent::write(out);
    out.writeInt(smiley_index);
    out.writeVector(image_position);
    out.writeVector(personage_offset);
    out.writeText(text);
}
