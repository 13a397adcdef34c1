// The styles that show one level in an upright container.
#pragma once

#include "ui/ink_meter/mark_placement.h"
#include "ui/ink_meter/meter.h"

#include <span>

namespace kelv {

// Draws a tank in an oblique view, with its warning mark and percentage.
class UprightMeter : public CInkMeter
{
public:
    using CInkMeter::CInkMeter;

protected:
    void Draw(HDC dc) override;
    // The part of the control that the tank stands in.
    virtual RECT Bounds() const { return m_client; }
    virtual void DrawFront(HDC dc, const TankShape& tank, const RECT& front) const;
    virtual void DrawBody(HDC dc, const TankShape& tank) const;
    virtual int MarkTop(const TankShape&, const MarkPlacement& placement) const { return placement.markY; }
    virtual bool ShowsLowMark() const { return IsLow() && m_markFlag; }

    // Fills a part of the front: ink below the level line, the empty look above it.
    void FillColumn(HDC dc, const RECT& column, int levelLine, std::uint32_t inkCode) const;
    void DrawWarning(HDC dc, const TankShape& tank) const;
    // A mark at the top of the tank, leaving room above it for the percentage.
    int MarkTopInTank(const TankShape& tank) const;
    COLORREF FrameColor() const;

    std::uint32_t m_inkCode = 0;
    int m_heightPercent = 100;
    bool m_bottomAligned = false;

private:
    bool HasLevelState() const;
    TankShape Layout() const;
    std::optional<MarkPlacement> PlaceMark(const TankShape& tank, WarningMark& mark) const;
    void DrawPercent(HDC dc, const TankShape& tank, const MarkPlacement& placement) const;
};

// A cartridge of one to six inks that share a level.
class CInkMeterCartridge : public UprightMeter
{
public:
    using UprightMeter::UprightMeter;

private:
    void SetData(LPARAM parameter) override;
    RECT Bounds() const override;
    void DrawFront(HDC dc, const TankShape& tank, const RECT& front) const override;
    void DrawBody(HDC dc, const TankShape& tank) const override;
    int MarkTop(const TankShape& tank, const MarkPlacement& placement) const override;
    bool ShowsLowMark() const override;

    int LevelIn(const InkMeterTankData& data) const;
    bool IsTwoInk() const;
    int SegmentEdge(const RECT& front, size_t segment) const;

    std::uint32_t m_type = 0;
    std::span<const std::uint32_t> m_segments;
};

// A tank whose level is picked by its ink code.
class CInkMeterTank : public UprightMeter
{
public:
    using UprightMeter::UprightMeter;

private:
    void SetData(LPARAM parameter) override;
    int MarkTop(const TankShape& tank, const MarkPlacement&) const override { return MarkTopInTank(tank); }
};

// A tank of a given height whose level is picked by its slot.
class CInkMeterSizedTank : public UprightMeter
{
public:
    using UprightMeter::UprightMeter;

protected:
    void SetData(LPARAM parameter) override;

private:
    std::uint32_t m_slotNumber = 0;
};

class CInkMeterBottle : public CInkMeterSizedTank
{
public:
    using CInkMeterSizedTank::CInkMeterSizedTank;

private:
    void SetData(LPARAM parameter) override;
    void Draw(HDC dc) override;
};

// A bar in an inset well.
class CInkMeterWellBar : public CInkMeterSizedTank
{
public:
    using CInkMeterSizedTank::CInkMeterSizedTank;

private:
    void Draw(HDC dc) override;
    bool IsLow() const override;
    bool IsEnd() const override;
    void DrawGreyed(HDC dc, const RECT& well) const;
};

} // namespace kelv
