// The saved game byte for byte: the expected file is composed here from the file's layout table
// (fixed head offsets, record sizes and in-record offsets), independently of the writer, compared
// with what the game writes, and read back field by field.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/state/cSaveReader.h"
#include "game/state/cSaveWriter.h"
#include "game/state/sGameState.h"
#include "tests/support/SampleGame.h"

namespace
{

// Bytes placed at absolute offsets; untouched bytes stay zero.
class Layout
{
public:
    void u8(std::size_t at, std::uint8_t value)
    {
        // Growing first lets callers write at offsets in whatever order they like. Gaps they skip
        // stay zero, which is how reserved and padding bytes are expected in the file.
        grow(at + 1);
        m_bytes[at] = value;
    }
    void u32(std::size_t at, std::uint32_t value)
    {
        grow(at + 4);
        // The lowest byte goes first, whatever the byte order of the machine. For example 5292,
        // which is 0x14AC, becomes AC 14 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF.
    void i32(std::size_t at, std::int32_t value) { u32(at, static_cast<std::uint32_t>(value)); }
    void f32(std::size_t at, float value)
    {
        std::uint32_t bits;
        // The bits are copied, not converted, so the float is compared exactly. 1.0f is 0x3F800000
        // and is stored as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        u32(at, bits);
    }
    void vec(std::size_t at, const Vector2& value)
    {
        f32(at, value.x);
        f32(at + 4, value.y);
    }
    // A u32 count of UTF-16 units and the units; answers the offset after them.
    std::size_t text(std::size_t at, const std::wstring& text)
    {
        std::vector<std::uint16_t> units;
        for (wchar_t c : text)
        {
            // Where wchar_t has 32 bits, a character above 0xFFFF arrives as one value and must be
            // split. Where it has 16 bits, the text already holds the two halves and they pass
            // through the other branch unchanged.
            const std::uint32_t code = static_cast<std::uint32_t>(c);
            if (code > 0xFFFF)
            {
                // For 0x1F600 the remainder is 0xF600. Its upper part 0x3D gives 0xD83D and its
                // lower ten bits 0x200 give 0xDE00, so one character counts as two units.
                units.push_back(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
                units.push_back(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            }
            else
            {
                units.push_back(static_cast<std::uint16_t>(code));
            }
        }
        // The count is in units, not bytes or characters, and no terminator follows. An empty text
        // is therefore just four zero bytes.
        u32(at, static_cast<std::uint32_t>(units.size()));
        for (std::size_t i = 0; i < units.size(); ++i)
        {
            u8(at + 4 + 2 * i, static_cast<std::uint8_t>(units[i]));
            u8(at + 5 + 2 * i, static_cast<std::uint8_t>(units[i] >> 8));
        }
        return at + 4 + 2 * units.size();
    }
    void grow(std::size_t size)
    {
        // The buffer never shrinks, so a call with a smaller size does nothing. Calling this alone
        // with a record's end adds the zero bytes that close it.
        if (m_bytes.size() < size)
            m_bytes.resize(size, 0);
    }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A nested event (kind code, 20-byte base record, the kind's fields); answers the offset after it.
std::size_t composeEvent(Layout& out, std::size_t at, const sBaseEvent& event)
{
    // The type is written twice: once as the code in front of the record and once as the record's
    // own first field. That makes 4 + 20 = 24 bytes before the kind's own fields.
    out.i32(at, event.type);
    out.i32(at + 4, event.type);
    out.u32(at + 8, event.time.hours);
    out.u32(at + 12, event.time.minutes);
    out.u32(at + 16, event.time.seconds);
    out.i32(at + 20, event.index);
    at += 24;
    // The lambda captures the offset by reference and moves it itself, so the cases that use it
    // must not advance it again.
    const auto ints = [&](std::initializer_list<std::int32_t> values)
    {
        for (std::int32_t value : values)
        {
            out.i32(at, value);
            at += 4;
        }
    };
    // The casts below rely on the type matching the object's real class; an event with the wrong
    // type would be read as another class.
    switch (event.type)
    {
    case 0:
    {
        const auto& popularity = static_cast<const sPopularityChangeEvent&>(event);
        // Both lists are written one after the other, each with its own count, and an entry takes
        // 12 bytes. With two entries and none the fields take 4 + 24 + 4 = 32 bytes.
        for (const auto* list : {&popularity.entries, &popularity.saved_entries})
        {
            out.u32(at, static_cast<std::uint32_t>(list->size()));
            at += 4;
            for (const auto& entry : *list)
            {
                out.i32(at, entry.product);
                out.i32(at + 4, entry.value);
                out.f32(at + 8, entry.demand);
                at += 12;
            }
        }
        break;
    }
    case 1: ints({static_cast<const sMoneyChangeEvent&>(event).value}); break;
    case 4:
    {
        const auto& e = static_cast<const sPUpgradeAvailableEvent&>(event);
        ints({e.depot_type, e.upgrade});
        break;
    }
    case 5:
    {
        const auto& e = static_cast<const sFUpgradeAvailableEvent&>(event);
        ints({e.depot_type, e.upgrade});
        break;
    }
    case 6:
    {
        const auto& e = static_cast<const sLUpgradeAvailableEvent&>(event);
        ints({e.depot_type, e.upgrade});
        break;
    }
    case 7: ints({static_cast<const sCUpgradeAvailableEvent&>(event).upgrade}); break;
    case 8:
    {
        const auto& e = static_cast<const sNewCounterAvailableEvent&>(event);
        ints({e.counter_index, e.price});
        break;
    }
    case 9:
    {
        const auto& e = static_cast<const sNewPPlaceAvailableEvent&>(event);
        ints({e.place_index, e.price});
        break;
    }
    case 11: ints({static_cast<const sFarmFieldUpgradeAvailableEvent&>(event).upgrade}); break;
    case 12:
    {
        const auto& e = static_cast<const sAdditionalTaskAvailEvent&>(event);
        // Two times of three values and four more numbers make ten values, or 40 bytes, so this
        // event takes 64 bytes in all. The explicit casts are there because a braced list does not
        // accept narrowing conversions.
        ints({std::int32_t(e.wait_time.hours), std::int32_t(e.wait_time.minutes), std::int32_t(e.wait_time.seconds),
              std::int32_t(e.complete_time.hours), std::int32_t(e.complete_time.minutes),
              std::int32_t(e.complete_time.seconds), e.people_type, e.product_type, e.count, e.price});
        break;
    }
    // The remaining kinds have no fields of their own and end after the 24 bytes already written.
    default: break;
    }
    return at;
}

// The whole file from the layout table.
std::vector<std::uint8_t> composeSave(const sGameState& s)
{
    Layout out;
    // The head, at fixed offsets.
    out.u8(0, s.m_person_variant);
    // Fields are packed without alignment: the single byte at 0 puts the clock at 1 and the money
    // at 5. Changing the width of one head field would shift each offset after it.
    out.f32(1, s.m_scenario_clock);
    out.i32(5, s.m_money);
    out.i32(9, s.m_bonus_money);
    out.i32(13, s.m_bonus_market_experience);
    out.i32(17, s.m_bonus_farm_experience);
    out.i32(21, s.m_bonus_manufacture_experience);
    out.vec(25, s.m_person_position);
    out.f32(33, s.m_walk_time);
    out.f32(37, s.m_walk_duration);
    out.vec(41, s.m_walk_start);
    out.vec(49, s.m_walk_target);
    out.f32(57, s.m_person_angle);
    out.f32(61, s.m_job_clock_start);
    out.f32(65, s.m_job_clock);
    // 69 to 81: reserved.
    out.i32(82, s.m_job_kind);
    out.i32(86, s.m_person_mode);
    out.f32(90, s.m_job_timer);
    out.i32(94, s.m_target_field);
    out.f32(98, s.m_pot_water);
    out.i32(102, s.m_carried_object);
    out.i32(106, s.m_next_object);
    // 26 rows of 8 bytes fill 208 bytes, from 110 up to the reserved byte at 318.
    for (std::size_t row = 0; row < 26; ++row)
    {
        out.i32(110 + 8 * row, s.m_upgrade_limits[row].first);
        out.i32(114 + 8 * row, s.m_upgrade_limits[row].second);
    }
    // 318: reserved byte.
    for (std::size_t i = 0; i < 100; ++i)
        out.i32(319 + 4 * i, s.m_level_states[i]);
    // The 100 level states end at 319 + 400 = 719, where the fields begin. 70 records of 44 bytes
    // then reach 719 + 3080 = 3799, the offset of the next value.
    for (std::size_t i = 0; i < 70; ++i)
    {
        const sFieldState& f = s.m_fields[i];
        const std::size_t at = 719 + 44 * i;
        out.f32(at, f.water);
        out.f32(at + 4, f.fertiliser);
        out.i32(at + 8, f.state);
        out.i32(at + 12, f.crop);
        out.f32(at + 16, f.stage_timer);
        out.f32(at + 20, f.growth_time);
        out.f32(at + 24, f.water_use);
        out.f32(at + 28, f.fertiliser_use);
        out.i32(at + 32, f.hotbed);
        // The two flags take one byte each, so two bytes of padding follow before offset 40. The
        // four bytes there stay zero even when the field has a view.
        out.u8(at + 36, f.under_hotbed);
        out.u8(at + 37, f.sprinkled);
        // 38: padding, 40: view link.
    }
    out.i32(3799, s.m_owned_field_count);
    out.i32(3803, s.m_field_limit);
    for (std::size_t i = 0; i < 12; ++i)
        out.i32(3807 + 4 * i, s.m_seed_stock[i]);
    // This is the last fixed offset in the file: the twelve stock values before it end at 3807 +
    // 48 = 3855. What follows the objects depends on how many there are.
    out.u32(3855, static_cast<std::uint32_t>(s.m_objects.size()));
    for (std::size_t k = 0; k < s.m_objects.size(); ++k)
    {
        const sPlacedObject& o = s.m_objects[k];
        // The first record starts right after the four-byte count. Object 2, for example, is at
        // 3859 + 272 = 4131.
        const std::size_t at = 3859 + 136 * k;
        out.i32(at, o.model);
        out.i32(at + 4, o.uid);
        out.i32(at + 8, o.kind);
        out.vec(at + 12, o.position);
        out.i32(at + 20, o.drag_state);
        out.i32(at + 24, o.seed_kind);
        // The flag is a single byte in a four-byte slot, so bytes 29 to 31 of the record stay
        // zero.
        out.u8(at + 28, o.paid);
        out.i32(at + 32, o.uses_left);
        out.i32(at + 36, o.max_uses);
        out.i32(at + 40, o.capacity);
        // Thirteen values of 4 bytes fill 44 to 95, which puts the next field at 96.
        for (std::size_t c = 0; c < 13; ++c)
            out.i32(at + 44 + 4 * c, o.harvest[c]);
        out.i32(at + 96, o.hotbed_anchor);
        out.i32(at + 100, o.sprinkle_anchor);
        out.f32(at + 104, o.expand_timer);
        out.f32(at + 108, o.life_timer);
        // 112: view link, 116: 20 reserved bytes.
    }

    // Section 1: 5292 bytes.
    const std::size_t s1 = 3859 + 136 * s.m_objects.size();
    out.i32(s1, s.m_sprinkle_count);
    out.i32(s1 + 4, s.m_hotbed_count);
    for (std::size_t p = 0; p < 69; ++p)
    {
        // Both tables have 69 records of 20 bytes, 1380 in all: the first runs from 8 to 1388, the
        // second from there to 2768. Only 16 bytes of each record are filled, and the last four
        // must be zero.
        for (const auto& [base, product] : {std::pair{s1 + 8, s.m_products[p]}, std::pair{s1 + 1388, s.m_competitor_products[p]}})
        {
            const std::size_t at = base + 20 * p;
            out.i32(at, product.stock);
            out.i32(at + 4, product.price);
            out.i32(at + 8, product.base_price);
            out.f32(at + 12, product.demand);
        }
    }
    // s1 + 2768: 24 reserved bytes.
    for (std::size_t i = 0; i < 10; ++i)
    {
        const sProductionPlace& p = s.m_places[i];
        // Ten records of 48 bytes end at 2792 + 480 = 3272, where the counters begin. Bytes 32 to
        // 39 and 44 to 47 of each record are left zero.
        const std::size_t at = s1 + 2792 + 48 * i;
        out.i32(at, p.state);
        out.i32(at + 4, p.type);
        out.i32(at + 8, p.level);
        out.vec(at + 12, p.position);
        out.i32(at + 20, p.loaded);
        out.i32(at + 24, p.loaded2);
        out.f32(at + 28, p.progress);
        out.i32(at + 40, p.price);
    }
    for (std::size_t i = 0; i < 6; ++i)
    {
        const sCounterState& c = s.m_counters[i];
        // Six records of 336 bytes take 2016, so they end at 3272 + 2016 = 5288, the offset of the
        // counter limit that closes the section.
        const std::size_t at = s1 + 3272 + 336 * i;
        out.i32(at, c.stage);
        out.i32(at + 4, c.owner);
        out.i32(at + 8, c.index);
        out.i32(at + 12, c.price);
        out.i32(at + 16, c.shelves);
        // Nine shelves of 20 bytes fill 20 to 199 of the record. The fourth value of each shelf,
        // 12 bytes into it, is not written and must come out as zero.
        for (std::size_t h = 0; h < 9; ++h)
        {
            out.i32(at + 20 + 20 * h, c.shelf[h].count);
            out.i32(at + 24 + 20 * h, c.shelf[h].product);
            out.i32(at + 28 + 20 * h, c.shelf[h].capacity);
            out.i32(at + 36 + 20 * h, c.shelf[h].price);
        }
        out.i32(at + 200, c.shelf_level);
        // Copying stops at the first zero byte, so whatever memory holds after the name's end must
        // not reach the file. A name that fills all 128 bytes is written without a terminator.
        for (std::size_t b = 0; b < 128 && c.name[b] != '\0'; ++b)
            out.u8(at + 204 + b, static_cast<std::uint8_t>(c.name[b]));
    }
    out.i32(s1 + 5288, s.m_counter_limit);

    // Section 2: customers, 236 bytes each.
    std::size_t at = s1 + 5292;
    out.u32(at, static_cast<std::uint32_t>(s.m_customers.size()));
    at += 4;
    for (const sCustomerState& c : s.m_customers)
    {
        // The gaps in this record are part of the expectation: bytes 4 to 79, 196 to 199, 216 to
        // 219 and 228 to 230, among others, are not set and must be zero.
        out.i32(at, c.lookup_key);
        out.i32(at + 80, c.id);
        out.i32(at + 84, c.type);
        out.i32(at + 88, c.look);
        out.i32(at + 92, c.pose);
        out.vec(at + 96, c.position);
        out.vec(at + 104, c.velocity);
        out.vec(at + 112, c.direction);
        out.f32(at + 120, c.turn_left);
        out.f32(at + 124, c.turn_speed);
        out.f32(at + 128, c.heading);
        out.i32(at + 132, c.state);
        out.i32(at + 136, c.waypoint);
        out.vec(at + 140, c.waypoint_point);
        out.i32(at + 148, c.start_waypoint);
        out.vec(at + 152, c.start_point);
        out.i32(at + 160, c.goal);
        out.vec(at + 164, c.goal_point);
        out.f32(at + 172, c.leg_timer);
        out.u8(at + 176, c.to_counter);
        out.i32(at + 180, c.product);
        out.u8(at + 184, c.served);
        out.i32(at + 188, c.task_count);
        out.i32(at + 192, c.task_price);
        out.f32(at + 200, c.offer_timer);
        out.f32(at + 204, c.time_left);
        out.u8(at + 208, c.accepted);
        out.u8(at + 209, c.is_task);
        out.i32(at + 212, c.lookup_key2);
        out.f32(at + 220, c.offer_time);
        out.f32(at + 224, c.total_time);
        out.u8(at + 231, c.offer_warned);
        out.u8(at + 232, c.time_warned);
        out.u8(at + 233, c.fail_played);
        out.u8(at + 234, c.gone_played);
        at += 236;
    }
    // The last byte set in a customer's record is at 234, so the closing byte at 235 is added by
    // growing to the record's end.
    out.grow(at);

    // Sections 3 to 5: queued tasks (12 bytes), the task in progress, the customer timers.
    out.u32(at, static_cast<std::uint32_t>(s.m_tasks.size()));
    at += 4;
    for (const sTask& task : s.m_tasks)
    {
        out.vec(at, task.position);
        out.i32(at + 8, task.target);
        at += 12;
    }
    // A target of -1 means that no task is in progress. Then only a zero count is written, 4
    // bytes; otherwise a count of 1 and the 12-byte task, 16 bytes.
    if (s.m_current_task.target != -1)
    {
        out.u32(at, 1);
        out.vec(at + 4, s.m_current_task.position);
        out.i32(at + 12, s.m_current_task.target);
        at += 16;
    }
    else
    {
        out.u32(at, 0);
        at += 4;
    }
    out.f32(at, s.m_customer_interval);
    out.f32(at + 4, s.m_customer_timer);
    at += 8;

    // Section 6: the level's record.
    const sLevelAvailableEvent& level = s.m_level;
    // The fixed part of the level adds up step by step: 16 bytes of bonuses, 12 of time to offset
    // 28, 48 of goals to 76, then two numbers to 84, where the first text begins.
    for (std::size_t b = 0; b < 2; ++b)
    {
        out.i32(at + 8 * b, level.bonuses[b].award_type);
        out.i32(at + 4 + 8 * b, level.bonuses[b].count);
    }
    out.u32(at + 16, level.level_time.hours);
    out.u32(at + 20, level.level_time.minutes);
    out.u32(at + 24, level.level_time.seconds);
    for (std::size_t g = 0; g < 6; ++g)
    {
        out.i32(at + 28 + 8 * g, level.tasks[g].count);
        out.i32(at + 32 + 8 * g, level.tasks[g].product);
    }
    out.i32(at + 76, level.level_number);
    out.i32(at + 80, level.pic_index);
    // The length of a text is known only after it is converted to units, so each call hands back
    // where the next item starts. The two texts must therefore be composed in this order.
    at = out.text(at + 84, level.level_text);
    at = out.text(at, level.short_level_text);
    out.i32(at, level.tutorial_type);
    out.i32(at + 4, level.manufacture_level);
    out.i32(at + 8, level.market_level);
    out.i32(at + 12, level.farm_level);
    out.u32(at + 16, static_cast<std::uint32_t>(level.nested_events.size()));
    at += 20;
    // Nested events differ in length by kind, so the offset returned for one is the only way to
    // place the next.
    for (const auto& event : level.nested_events)
        at = composeEvent(out, at, *event);
    out.u32(at, static_cast<std::uint32_t>(level.next_nested));
    at += 4;

    // Sections 7 to 9: 187 bytes.
    for (std::size_t g = 0; g < 6; ++g)
    {
        out.i32(at + 8 * g, s.m_level_goals[g].count);
        out.i32(at + 4 + 8 * g, s.m_level_goals[g].product);
    }
    // The six goals end at 48. The two single-byte flags then leave the clock at offset 50, again
    // without alignment.
    out.u8(at + 48, s.m_level_announced);
    out.u8(at + 49, s.m_level_accepted);
    out.f32(at + 50, s.m_level_clock);
    out.f32(at + 54, s.m_price_revision_timer);
    // The order in this array is the order in the file. Seven values of 4 bytes run from 58 to 86,
    // where the 69 one-byte marks begin; those end at 155.
    const std::int32_t flags[] = {s.m_market_flag, s.m_manufacture_flag, s.m_building_shop_flag, s.m_luxury_flag,
                                  s.m_seeds_flag, s.m_tools_flag, s.m_cargo_flag};
    for (std::size_t f = 0; f < 7; ++f)
        out.i32(at + 58 + 4 * f, flags[f]);
    for (std::size_t m = 0; m < 69; ++m)
        out.u8(at + 86 + m, s.m_new_marks[m]);
    out.i32(at + 155, s.m_completed_levels);
    out.u8(at + 159, s.m_all_watered);
    out.f32(at + 160, s.m_all_watered_time);
    out.u8(at + 164, s.m_all_producing);
    out.f32(at + 165, s.m_all_producing_time);
    // 169: reserved byte, 170: reserved float.
    out.u8(at + 174, s.m_task_streak);
    out.i32(at + 175, s.m_market_experience);
    out.i32(at + 179, s.m_farm_experience);
    out.i32(at + 183, s.m_manufacture_experience);
    // The last experience value starts at 183 and takes 4 bytes, which gives the 187.
    at += 187;

    // Section 10 and the 768-byte tail.
    out.u32(at, static_cast<std::uint32_t>(s.m_product_experience.size()));
    at += 4;
    // This list carries its own count, so the start of the tail has to be reached by stepping
    // through it. Counted from the end of the file, however, the tail has a fixed place.
    for (std::int32_t value : s.m_product_experience)
    {
        out.i32(at, value);
        at += 4;
    }
    // Two tables of 57 values take 228 bytes each, so the awards begin at 456. 26 records of 12
    // bytes then add 312, which makes 768.
    for (std::size_t i = 0; i < 57; ++i)
    {
        out.i32(at + 4 * i, s.m_tutorial_states[i]);
        out.i32(at + 228 + 4 * i, s.m_tutorial_values[i]);
    }
    for (std::size_t a = 0; a < 26; ++a)
    {
        // Two one-byte flags are followed by two zero bytes, then the progress at 4. The last four
        // bytes of the record are never written here.
        out.u8(at + 456 + 12 * a, s.m_award_stats[a].earned);
        out.u8(at + 457 + 12 * a, s.m_award_stats[a].shown);
        out.i32(at + 460 + 12 * a, s.m_award_stats[a].progress);
    }
    // The last progress value ends at 460 + 300 + 4 = 764, so without this call the composed file
    // would be four bytes short.
    out.grow(at + 768);
    return out.bytes();
}

// The record is written straight into memory, without a profile or a file, so the tests see only
// the bytes of the format.
std::vector<std::uint8_t> layoutBytes(const sGameState& state)
{
    cSaveWriter out;
    state.write(out);
    return out.bytes();
}

// The first differing offset, for a readable failure.
std::string firstLayoutDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Only the common length is compared. If one file is the beginning of the other, no byte
    // differs and the message falls through to the two sizes.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        if (a[i] != b[i])
            return "first difference at byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " +
                   std::to_string(b[i]);
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

class SaveLayout : public ::testing::Test
{
protected:
    // The tests use sGameState objects of their own. The shared instance is reset as well, so
    // nothing that reached it is left for later tests.
    void TearDown() override { sGameState::instance()->reset(true); }
};

TEST_F(SaveLayout, ANewGameIsWrittenExactlyAsTheLayoutSays)
{
    sGameState state;
    state.reset(true);
    const std::vector<std::uint8_t> bytes = layoutBytes(state);
    const std::vector<std::uint8_t> expected = composeSave(state);
    ASSERT_EQ(bytes, expected) << firstLayoutDifference(bytes, expected);
    // Head 3855 + count + 2 objects + section 1 + empty customers and tasks, no task in progress,
    // timers, the empty level, sections 7 to 9, 69 experience entries, the tail.
    EXPECT_EQ(bytes.size(), 3859u + 2 * 136 + 5292 + 4 + 4 + 4 + 8 + (16 + 12 + 48 + 8 + 4 + 4 + 4 + 12 + 4 + 4) +
                                187 + 4 + 69 * 4 + 768);
}

TEST_F(SaveLayout, AFullGameIsWrittenExactlyAsTheLayoutSays)
{
    sGameState state;
    // The four numbers set the sizes of the sample lists; the last one gives 13 nested events,
    // enough for each kind once. The marks below must be set after this call, or filling could
    // overwrite them.
    test::fillSampleGame(state, {6, 4, 3, 13});
    // Runtime links, spare members and reserved words never reach the file.
    state.m_fields[5].view = reinterpret_cast<cFarmField*>(0x1234);
    state.m_objects[2].view = reinterpret_cast<cInstrument*>(0x5678);
    state.m_objects[2].spare = {1, 2, 3, 4, 5};
    state.m_job_spare = 9;
    state.m_job_spare_byte = 9;
    state.m_product_spare[0] = {-1, 0.0f};
    state.m_counters[1].spare = 7;
    state.m_counters[1].shelf[0].spare = 7;
    // A pattern that is not zero is needed here: zeros in the spare bytes would match the expected
    // file even if the writer copied them.
    state.m_customers[0].spare_bytes.fill(0xAB);
    state.m_customers[0].spare = 3;
    state.m_places[0].spare = 4.0f;
    state.m_award_stats[3].spare = 11;
    state.m_award_spare_flag = 1;
    state.m_award_spare_time = 2.0f;

    const std::vector<std::uint8_t> bytes = layoutBytes(state);
    // composeSave reads none of the members changed above, so the expected bytes are the same as
    // without them.
    const std::vector<std::uint8_t> expected = composeSave(state);
    ASSERT_EQ(bytes, expected) << firstLayoutDifference(bytes, expected);
}

TEST_F(SaveLayout, TheComposedFileReadsBackFieldByField)
{
    sGameState original;
    test::fillSampleGame(original, {6, 4, 3, 13});
    // The input comes from the table and not from the game's writer. A mistake made alike in
    // writing and reading would cancel out in a round trip, but it shows here.
    const std::vector<std::uint8_t> bytes = composeSave(original);

    sGameState loaded;
    // Starting from a new game gives values that differ from the sample's wherever the sample
    // changes them, so a field the reader skips is noticed.
    loaded.reset(true);
    cSaveReader in(bytes, "profiles/00000001.save", bytes.size());
    loaded.read(in);

    EXPECT_EQ(loaded.m_person_variant, original.m_person_variant);
    EXPECT_EQ(loaded.m_scenario_clock, original.m_scenario_clock);
    EXPECT_EQ(loaded.m_money, original.m_money);
    EXPECT_EQ(loaded.m_person_position, original.m_person_position);
    EXPECT_EQ(loaded.m_walk_time, original.m_walk_time);
    EXPECT_EQ(loaded.m_walk_duration, original.m_walk_duration);
    EXPECT_EQ(loaded.m_walk_start, original.m_walk_start);
    EXPECT_EQ(loaded.m_walk_target, original.m_walk_target);
    EXPECT_EQ(loaded.m_person_angle, original.m_person_angle);
    EXPECT_EQ(loaded.m_job_clock_start, original.m_job_clock_start);
    EXPECT_EQ(loaded.m_job_clock, original.m_job_clock);
    EXPECT_EQ(loaded.m_job_kind, original.m_job_kind);
    EXPECT_EQ(loaded.m_person_mode, original.m_person_mode);
    EXPECT_EQ(loaded.m_job_timer, original.m_job_timer);
    EXPECT_EQ(loaded.m_target_field, original.m_target_field);
    EXPECT_EQ(loaded.m_pot_water, original.m_pot_water);
    EXPECT_EQ(loaded.m_carried_object, original.m_carried_object);
    EXPECT_EQ(loaded.m_next_object, original.m_next_object);
    EXPECT_EQ(loaded.m_upgrade_limits, original.m_upgrade_limits);
    EXPECT_EQ(loaded.m_level_states, original.m_level_states);
    EXPECT_EQ(loaded.m_fields, original.m_fields);
    EXPECT_EQ(loaded.m_owned_field_count, original.m_owned_field_count);
    EXPECT_EQ(loaded.m_field_limit, original.m_field_limit);
    EXPECT_EQ(loaded.m_seed_stock, original.m_seed_stock);
    EXPECT_EQ(loaded.m_objects, original.m_objects);
    EXPECT_EQ(loaded.m_sprinkle_count, original.m_sprinkle_count);
    EXPECT_EQ(loaded.m_hotbed_count, original.m_hotbed_count);
    EXPECT_EQ(loaded.m_products, original.m_products);
    EXPECT_EQ(loaded.m_competitor_products, original.m_competitor_products);
    EXPECT_EQ(loaded.m_places, original.m_places);
    EXPECT_EQ(loaded.m_counters, original.m_counters);
    // The name is compared as text up to its terminator. C3 B6 is one letter in UTF-8 but two
    // bytes in the field, so bytes above 0x7F must survive unchanged.
    EXPECT_EQ(std::string(loaded.m_counters[2].name.data()), "Trader J\xC3\xB6rg");
    EXPECT_EQ(loaded.m_counter_limit, original.m_counter_limit);
    EXPECT_EQ(loaded.m_customers, original.m_customers);
    EXPECT_EQ(loaded.m_customer_interval, original.m_customer_interval);
    EXPECT_EQ(loaded.m_customer_timer, original.m_customer_timer);
    EXPECT_EQ(loaded.m_tasks, original.m_tasks);
    EXPECT_EQ(loaded.m_current_task, original.m_current_task);
    EXPECT_EQ(loaded.m_level.level_text, original.m_level.level_text);
    EXPECT_EQ(loaded.m_level.short_level_text, original.m_level.short_level_text);
    // The plain number shows that the sample's value was really read, which a comparison of two
    // records left at their defaults would not.
    EXPECT_EQ(loaded.m_level.level_number, 7);
    EXPECT_EQ(loaded.m_level.next_nested, original.m_level.next_nested);
    // Only the count of nested events is checked here. A wrong length in one of them would also
    // displace the sections that follow, so the checks below would fail as well.
    ASSERT_EQ(loaded.m_level.nested_events.size(), 13u);
    EXPECT_EQ(loaded.m_level_goals, original.m_level_goals);
    EXPECT_EQ(loaded.m_level_announced, original.m_level_announced);
    EXPECT_EQ(loaded.m_level_accepted, original.m_level_accepted);
    EXPECT_EQ(loaded.m_level_clock, original.m_level_clock);
    EXPECT_EQ(loaded.m_price_revision_timer, original.m_price_revision_timer);
    EXPECT_EQ(loaded.m_manufacture_flag, original.m_manufacture_flag);
    EXPECT_EQ(loaded.m_cargo_flag, original.m_cargo_flag);
    EXPECT_EQ(loaded.m_new_marks, original.m_new_marks);
    EXPECT_EQ(loaded.m_completed_levels, original.m_completed_levels);
    EXPECT_EQ(loaded.m_all_watered, original.m_all_watered);
    EXPECT_EQ(loaded.m_all_watered_time, original.m_all_watered_time);
    EXPECT_EQ(loaded.m_all_producing_time, original.m_all_producing_time);
    EXPECT_EQ(loaded.m_task_streak, original.m_task_streak);
    EXPECT_EQ(loaded.m_market_experience, original.m_market_experience);
    EXPECT_EQ(loaded.m_farm_experience, original.m_farm_experience);
    EXPECT_EQ(loaded.m_manufacture_experience, original.m_manufacture_experience);
    EXPECT_EQ(loaded.m_product_experience, original.m_product_experience);
    // These last three checks cover the tail, which lies behind each list of variable length and
    // so is reached only if all of them were read to their exact end.
    EXPECT_EQ(loaded.m_tutorial_states, original.m_tutorial_states);
    EXPECT_EQ(loaded.m_tutorial_values, original.m_tutorial_values);
    EXPECT_EQ(loaded.m_award_stats, original.m_award_stats);
}

} // namespace
