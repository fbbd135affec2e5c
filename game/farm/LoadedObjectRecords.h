#pragma once

#include <cstdint>
#include <set>

struct sPlacedObject;

// Mends the placed-object records of a saved game before the farm turns them into views, so that a
// damaged save costs an object, never the game. Each mend is written to the error log naming the uid.
class cLoadedObjectRecords
{
public:
    // False when the record must be dropped: an unknown kind, a seed package of no seed kind or a uid
    // already taken. Otherwise a model outside its rows becomes the nearest, a drag state outside
    // 0..2 or a second object on the cursor (or pressed) lies on the farm, counts and capacities stay
    // within 0..99 and timers that are not numbers or negative become 0.
    bool mend(sPlacedObject& record);

private:
    std::set<std::int32_t> m_uids;
    bool m_one_follows = false;
};
