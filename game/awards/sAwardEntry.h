#pragma once

// One award of the award manager's table: which test decides it and the numbers of its row in
// "Awards/Awards.xml".
struct sAwardEntry
{
    using Test = bool (*)(const sAwardEntry& entry);

    // 0 to 25 once the manager has filled its table; -1 before.
    int award_index = -1;
    // Answers whether the award's statistic meets the award.
    Test test = nullptr;
    // "data00" of the award's row; 0 when the row or the key is missing.
    int threshold = 0;
    // "data01" of the award's row; kept, no rule reads it.
    int second_value = 0;
};
