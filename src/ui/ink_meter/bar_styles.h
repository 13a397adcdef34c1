// The styles that show several inks with one level.
#pragma once

#include "ui/ink_meter/meter.h"

#include <span>
#include <vector>

namespace kelv {

// An upright bar for each ink in one well, all at the lowest of their levels.
class CInkMeterBars : public CInkMeter
{
public:
    using CInkMeter::CInkMeter;

protected:
    void SetData(LPARAM parameter) override;
    void Draw(HDC dc) override;
    // `levels` is not empty.
    virtual int ShownLevel(std::span<const std::int32_t> levels) const;
    virtual void DrawBars(HDC dc, const RECT& well) const;
    virtual POINT MarkPosition(const RECT& well, SIZE mark) const;

    std::vector<std::uint32_t> m_inkCodes;
};

// One level bar, lying down, for the first ink.
class CInkMeterBars2 : public CInkMeterBars
{
public:
    using CInkMeterBars::CInkMeterBars;

private:
    int ShownLevel(std::span<const std::int32_t> levels) const override { return levels.front(); }
    void DrawBars(HDC dc, const RECT& well) const override;
    POINT MarkPosition(const RECT& well, SIZE mark) const override;
};

} // namespace kelv
