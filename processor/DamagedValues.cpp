/*
 * Builds one status text from a list of parameter rows, naming the first few and counting the
 * rest.
 */
#include "processor/DamagedValues.h"

#include "engine/params/ParamTable.h"
#include "files/UpperCase.h"

namespace vesk::tolvane
{
namespace
{
constexpr size_t kNamesShown = 3;
}

juce::String describeDamagedValues (const std::vector<int>& rows)
{
    if (rows.empty())
        return {};

    juce::StringArray names;

    for (size_t i = 0; i < rows.size() && i < kNamesShown; ++i)
        names.add (upperCase (getParamSpec (rows[i]).name));

    auto text = "NOT A NUMBER, LEFT AT DEFAULT: " + names.joinIntoString (", ");

    // Five rows give three names and then " AND 2 MORE"; exactly three add nothing.
    if (rows.size() > kNamesShown)
        text << " AND " << (int) (rows.size() - kNamesShown) << " MORE";

    return text;
}
}
