/*
 * Fills in the rows of a script through chained setters: they change fields of the row in place
 * and return it by reference. Nothing is checked or sent here; the simulator reads the fields when
 * a command matches the row. Setters that write the same field replace one another, so the last
 * call wins.
 */
#include "tests/support/ElmScript.h"

#include <utility>

namespace VelomirTest {

ElmScript::Row::Row(std::string command)
    : command(std::move(command))
{ }

ElmScript::Row &ElmScript::Row::text(std::string value)
{
    reply = TEXT;
    lines = std::move(value);
    return *this;
}

ElmScript::Row &ElmScript::Row::headers(std::string value)
{
    // Header lines count only in a text answer, so a default row becomes one; a raw row keeps its
    // exact bytes.
    if (reply == DEFAULT)
        reply = TEXT;
    headerLines = std::move(value);
    hasHeaderLines = true;
    return *this;
}

ElmScript::Row &ElmScript::Row::raw(std::string value)
{
    reply = RAW;
    bytes = std::move(value);
    return *this;
}

ElmScript::Row &ElmScript::Row::delay(int ms)
{
    delayMs = ms;
    return *this;
}

ElmScript::Row &ElmScript::Row::chunks(std::size_t size, int gapMs)
{
    chunkBytes = size;
    chunkGapMs = gapMs;
    return *this;
}

ElmScript::Row &ElmScript::Row::pieces(std::vector<std::size_t> sizes, int gapMs)
{
    pieceSizes = std::move(sizes);
    // The gap is shared with chunks(), so the later call sets it for both.
    chunkGapMs = gapMs;
    return *this;
}

ElmScript::Row &ElmScript::Row::mergeWithNext()
{
    merge = true;
    return *this;
}

ElmScript::Row &ElmScript::Row::noPrompt()
{
    prompt = false;
    return *this;
}

ElmScript::Row &ElmScript::Row::then(Action value)
{
    action = value;
    return *this;
}

ElmScript::Row &ElmScript::Row::times(int count)
{
    uses = count;
    return *this;
}

ElmScript::Row &ElmScript::Row::keepState()
{
    changesState = false;
    return *this;
}

} // namespace VelomirTest
