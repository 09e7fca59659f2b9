// What kind of control each host parameter is, by its place in the layout: the
// pad's axes are ranges; a table row is what its kind says. Read from the table,
// not from the parameter objects, which keep the framework's classes inside.
#pragma once

#include "engine/params/ParamTable.h"

namespace vesk::test
{
enum class HostKind
{
    range,
    toggle,
    list
};

inline HostKind hostKindOf (int parameterIndex)
{
    if (parameterIndex >= vesk::tolvane::kNumParams)
        return HostKind::range;

    switch (vesk::tolvane::getParamSpec (parameterIndex).kind)
    {
        case vesk::tolvane::ParamSpec::toggle: return HostKind::toggle;
        case vesk::tolvane::ParamSpec::choice: return HostKind::list;
        case vesk::tolvane::ParamSpec::continuous:
        case vesk::tolvane::ParamSpec::integer: break;
    }

    return HostKind::range;
}
}
