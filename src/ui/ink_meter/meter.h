#pragma once

#include "ui/gdi.h"
#include "ui/ink_meter/ink_meter.h"

namespace kelv {

enum class MeterState { SetUp, Normal, Low, End, Hatched, Greyed, Other };

constexpr int kFullMeter = 100;

// Ink codes that are drawn in a way of their own.
constexpr std::uint32_t kBlackInk = 1;
constexpr std::uint32_t kClearInk = 11;
constexpr std::uint32_t kLastInkCode = 18;

// Black for an unknown code.
COLORREF InkColorOfCode(std::uint32_t inkCode);

// The bitmap of a warning mark, in the size that was chosen for it. The size is empty when none fits.
struct WarningMark
{
    UINT bitmapId = 0;
    SIZE size{};
};

// The state and the painting that all styles of ink meter share. The control's size is taken once, at construction.
class CInkMeter : Pinned
{
public:
    explicit CInkMeter(HWND window);
    virtual ~CInkMeter() = default;

    // `state` is what the command means to this meter's style.
    void Command(std::uint32_t command, MeterState state, LPARAM parameter);
    void Enable(bool enabled);
    void Paint(HDC dc);
    std::uint32_t ClickCommand() const { return m_clickCommand; }

protected:
    // Reads the parameter of the command that has just set m_state. It may be null.
    virtual void SetData(LPARAM parameter) = 0;
    virtual void Draw(HDC dc) = 0;

    virtual bool IsLow() const { return m_state == MeterState::Low; }
    virtual bool IsEnd() const { return m_state == MeterState::End; }
    bool IsHatched() const { return m_state == MeterState::Hatched; }
    bool IsGrayMarked() const { return m_grayFlag && (IsHatched() || m_state == MeterState::Greyed); }
    bool IsWarning() const { return m_enabled && (IsLow() || IsEnd() || IsGrayMarked()); }

    COLORREF GetInkColor(std::uint32_t inkCode) const;
    void SetLevel(int level);
    void ReadGrayMark(const InkMeterTankData& data);

    // The largest size of the state's mark that fits.
    WarningMark ChooseMark(int maxWidth, int maxHeight = MAXLONG) const;
    void BlitMark(HDC dc, const WarningMark& mark, POINT position) const;

    const RECT m_client;
    HINSTANCE m_markModule = nullptr;
    std::uint32_t m_clickCommand = kNoMeterCommand;
    std::uint32_t m_command = 0;
    MeterState m_state = MeterState::Other;
    int m_level = 0;
    bool m_enabled = true;
    bool m_markFlag = true; // the low state may show the percentage
    bool m_grayFlag = false;
    bool m_grayMarkIsEnd = false;
    bool m_lightBlack = false;
    bool m_opaque = false;
    COLORREF m_background; // while not opaque, pixels of this colour are left out

private:
    void Invalidate() const;

    HWND m_window;
    UniquePalette m_greys;
};

} // namespace kelv
