/*
 * Turns monitor test results into plain structs that tests can compare and print as a whole. The
 * textsOf overloads copy what the item accessors return at that moment, so a later change of unit
 * system in the item leaves the copy as it was. The PrintTo overloads let GoogleTest show readable
 * values when a comparison fails.
 */
#pragma once

#include "libobd/parameters/MonitorTestResult.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace VelomirTest {

// What a user reads of one mode 06 test item, for comparing whole results with one expectation.
struct ItemTexts
{
    unsigned char tid;
    std::string value;
    std::string minimum;
    std::string maximum;
    int status;
    Obd::Unit unit;

    bool operator==(const ItemTexts &other) const
    {
        return tid == other.tid && value == other.value && minimum == other.minimum && maximum == other.maximum
                && status == other.status && unit == other.unit;
    }
};

struct GroupTexts
{
    unsigned char id;
    std::string name;
    std::vector<ItemTexts> items;

    // Vector comparison makes the order of the items count, and Groups likewise compares its
    // groups in order.
    bool operator==(const GroupTexts &other) const
    {
        return id == other.id && name == other.name && items == other.items;
    }
};

using Groups = std::vector<GroupTexts>;

inline ItemTexts textsOf(const Obd::IMonitorTestItem &item)
{
    return { item.tid(), item.value(), item.minimum(), item.maximum(), item.status(), item.unit() };
}

inline Groups textsOf(const std::vector<std::shared_ptr<Obd::MonitorTestResult::TestItemData>> &groups)
{
    Groups out;
    for (const auto &group : groups) {
        GroupTexts texts { group->id, group->name, {} };
        // Group and item pointers are dereferenced unchecked, so neither may be null.
        for (const auto &item : group->items)
            texts.items.push_back(textsOf(*item));
        out.push_back(texts);
    }
    return out;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the
// struct. The id is cast to int because a stream would print an unsigned char as a character.
inline void PrintTo(const ItemTexts &item, std::ostream *out)
{
    *out << "{tid " << static_cast<int>(item.tid) << " value '" << item.value << "' min '" << item.minimum << "' max '"
         << item.maximum << "' status " << item.status << " unit " << item.unit << "}";
}

inline void PrintTo(const GroupTexts &group, std::ostream *out)
{
    *out << "{id " << static_cast<int>(group.id) << " '" << group.name << "' [";
    for (const ItemTexts &item : group.items)
        PrintTo(item, out);
    *out << "]}";
}

} // namespace VelomirTest
