// ColorThinning.cpp - thinning of a descending colour list down to a 16- or 256-colour table by
// the quantiser's rules.
#include "QUOR/GDI/ColorThinning.h"

namespace Quor {

namespace {

// Utils_ThinColorList of a list of any allocator.
template <typename List>
void ThinColors(List& colors, int nTarget)
{
    const bool b16 = nTarget == 16;
    List kept;
    while (static_cast<int>(colors.size()) > nTarget) {
        int nCount = static_cast<int>(colors.size());
        int g = nCount - nTarget;
        kept.clear();
        kept.reserve(colors.size());
        int nDivA = b16 ? 15 : 255;
        int nDivB = b16 ? 5 : 51;
        if (g / nDivA >= 2) {
            // Keep every (s + 1)-th entry, starting with entry 0.
            int s = g / nDivA;
            for (int i = 0; i < nCount; i += s + 1)
                kept.push_back(colors[i]);
        } else if (g / nDivB >= 2 || (!b16 && g / 5 >= 2)) {
            // Remove the entries at step + (step + 2) k.
            int nStep = g / nDivB >= 2 ? (b16 ? 3 : 5) : 51;
            for (int i = 0; i < nCount; ++i) {
                if (i >= nStep && (i - nStep) % (nStep + 2) == 0)
                    continue;
                kept.push_back(colors[i]);
            }
        } else {
            int nPosition = b16 ? 8 : 128;
            colors.erase(colors.begin() + nPosition);
            continue;
        }
        colors.swap(kept);
    }
}

} // namespace

void Utils_ThinColorList(ColorList& colors, int nTarget)
{
    ThinColors(colors, nTarget);
}

void ReductionDetail::ThinColorList(KeptColors& colors, int nTarget)
{
    ThinColors(colors, nTarget);
}

} // namespace Quor
