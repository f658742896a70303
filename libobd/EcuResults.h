#pragma once

#include "libobd/Ecu.h"

#include <map>
#include <vector>

namespace Obd {

// Writes the LL_WARN record "invalid ECU id <id>" under the given source file and line, so that the record
// names the class whose getter was asked.
void warnInvalidEcu(unsigned int ecuId, const char *file, int line);

// The per-ECU results of a parameter, keyed by the ECU id that parseResponse received (Ecu::id for a real ECU).
// A decode inserts or overwrites one ECU's entry; nothing else changes the others.
template<typename V>
class EcuResults
{
public:
    V &entry(unsigned int ecuId) { return results_[ecuId]; }
    void store(unsigned int ecuId, const V &value) { results_[ecuId] = value; }
    void erase(unsigned int ecuId) { results_.erase(ecuId); }

    const V *find(unsigned int ecuId) const
    {
        const auto found = results_.find(ecuId);
        return found != results_.end() ? &found->second : nullptr;
    }

    // The ECU's entry, or null after the "invalid ECU id" record.
    const V *findOrWarn(const Ecu &ecu, const char *file, int line) const
    {
        const V *found = find(ecu.id());
        if (!found)
            warnInvalidEcu(ecu.id(), file, line);
        return found;
    }

    // Appends the id of every ECU with an entry, ascending.
    void appendIds(std::vector<unsigned> &ids) const
    {
        for (const auto &result : results_)
            ids.push_back(result.first);
    }

private:
    std::map<unsigned int, V> results_;
};

} // namespace Obd
