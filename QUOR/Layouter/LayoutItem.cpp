#include "QUOR/Layouter/LayoutItem.h"

#include <cmath>

namespace Quor {

namespace {

// Truncation toward zero, held inside the int range (NaN gives 0).
int TruncateToInt(float f)
{
    if (!(f == f))
        return 0;
    if (f >= 2147483647.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(f);
}

} // namespace

int ClampToInt(long long n)
{
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

int ClampSize(long long n)
{
    return n < 0 ? 0 : ClampToInt(n);
}

CLayoutItem::CLayoutItem(int nFixed)
    : _fPreferredDimension(-static_cast<float>(nFixed)), _nFixedOrMinimal(nFixed), _nCurrent(0), _pContainer(NULL)
{
}

CLayoutItem::CLayoutItem(float fWeight, int nMinimal)
    : _fPreferredDimension(fWeight), _nFixedOrMinimal(nMinimal), _nCurrent(0), _pContainer(NULL)
{
}

CLayoutItem::~CLayoutItem()
{
    if (_pContainer)
        _pContainer->DetachItem(this);
    _pContainer = NULL;
}

int CLayoutItem::GetFixedPreferred() const
{
    return TruncateToInt(std::fabs(_fPreferredDimension));
}

float CLayoutItem::GetVariablePreferred() const
{
    return std::fabs(_fPreferredDimension);
}

void CSizeDistribution::Count(const CLayoutItem& item)
{
    if (item.IsFixed())
        _nFixedTotal += item.GetFixedPreferred();
    else
        _fWeightTotal += item.GetVariablePreferred();
}

void CSizeDistribution::Begin(int nExtent)
{
    const long long nAvail = static_cast<long long>(nExtent) - _nFixedTotal;
    _nAvail = ClampSize(nAvail);
}

int CSizeDistribution::Next(const CLayoutItem& item)
{
    int nSize;
    if (item.IsFixed()) {
        nSize = item.GetFixedPreferred();
    } else {
        // Single precision: the product first, then the quotient, then truncation.
        const float fProduct = item.GetVariablePreferred() * static_cast<float>(_nAvail);
        const float fShare = fProduct / _fWeightTotal;
        const int nShare = TruncateToInt(fShare);
        const int nMinimal = item.GetMinimal();
        if (nShare < nMinimal) {
            nSize = nMinimal;
            // What the minimum takes beyond the share is lost to the items that follow. The
            // remainder never drops below 0: a share of a negative remainder could only give
            // negative sizes, which are clamped at 0 all the same.
            const long long nAvail = static_cast<long long>(_nAvail) - (static_cast<long long>(nMinimal) - nShare);
            _nAvail = ClampSize(nAvail);
        } else {
            nSize = nShare;
        }
    }
    return nSize < 0 ? 0 : nSize;
}

int CSizeDistribution::Advance(int nPos, int nSize)
{
    return ClampToInt(static_cast<long long>(nPos) + nSize);
}

int CSizeDistribution::Span(int nFrom, int nTo)
{
    return ClampToInt(static_cast<long long>(nTo) - nFrom);
}

} // namespace Quor
