// ColorThinning.h - thinning of a descending colour list down to a 16- or 256-colour table.
#pragma once

#include "QUOR/GDI/ColorCollection.h"

namespace Quor {

// Thins a list sorted in descending order down to nTarget (16 or 256) colours by the rules of
// the quantiser.
void Utils_ThinColorList(ColorList& colors, int nTarget);

namespace ReductionDetail {

// Utils_ThinColorList of a working list.
void ThinColorList(KeptColors& colors, int nTarget);

} // namespace ReductionDetail

} // namespace Quor
