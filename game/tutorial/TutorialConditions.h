#pragma once

class cTutorialManager;

// The rules that close the tutorial's action steps by themselves: what the player must have done for
// each step's arrow to go away.
namespace TutorialConditions
{

// Gives each action step its rule. Steps about screens this game does not build yet keep none and
// speak as information bubbles.
void store(cTutorialManager& tutorial);

} // namespace TutorialConditions
