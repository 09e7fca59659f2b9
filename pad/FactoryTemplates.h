// The twelve pad templates that come with the program, in menu order.
#pragma once

#include "pad/Template.h"

#include <vector>

namespace vesk::pad
{
std::vector<Template> padTemplates();
}
