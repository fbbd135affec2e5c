#pragma once

// A game built again from a save comes back on the farm. A lesson left in the middle, in a shop or a
// scene of its own, leads on from there at once: the step that leads into that shop or scene is raised
// again, what was done inside stays done; a lesson whose last step only asked for the farm is over.
void leadLessonsOnAfterLoad();
