/*
 * Implements the window class of the control and turns its messages into calls on a meter object.
 * Each window holds a CInkMeterWnd in a window property, and that object owns the current meter. A
 * command is looked up in kStyles, which tells the style it belongs to and the state it stands
 * for; a set-up command can also create the meter. Until that has happened, commands, clicks and
 * enabling have no effect and painting draws nothing.
 */
#include "ui/ink_meter/ink_meter.h"

#include "ui/gdi.h"
#include "ui/ink_meter/bar_styles.h"
#include "ui/ink_meter/tank_styles.h"

#include <memory>
#include <new>

namespace kelv {
namespace {

constexpr wchar_t kObjectProperty[] = L"QOINKMETER_CLASS";
constexpr int kWindowExtraBytes = 40;

using MeterFactory = std::unique_ptr<CInkMeter> (*)(HWND);

// Gives all meter classes one function signature for the table. When memory runs out the result is
// null, and the control then behaves as if it had not been set up.
template <typename Meter>
std::unique_ptr<CInkMeter> Make(HWND window)
{
    return std::unique_ptr<CInkMeter>(new (std::nothrow) Meter(window));
}

enum class Style { Cartridge, Tank, SizedTank, Bottle, WellBar, Bars, Bars2 };

// A style's commands are consecutive from its set-up to its end state.
struct StyleCommands
{
    Style style;
    MeterFactory make;
    std::uint32_t setUp;
    std::optional<std::uint32_t> hatched = {};
    std::optional<std::uint32_t> greyed = {};

    MeterState StateOf(std::uint32_t command) const
    {
        constexpr MeterState kStates[] = {MeterState::SetUp, MeterState::Normal, MeterState::Low, MeterState::End};
        // The subtraction is unsigned, so a command below `setUp` wraps to a huge number and fails
        // the test. With a set-up of 5, command 6 has index 1 and is Normal.
        if (command - setUp < std::size(kStates))
            return kStates[command - setUp];
        // An empty optional equals no command, so a style without a hatched or greyed state needs
        // no extra check.
        if (command == hatched)
            return MeterState::Hatched;
        return command == greyed ? MeterState::Greyed : MeterState::Other;
    }
};

// The first match wins, so no command may belong to two rows. Both cartridge rows carry the same
// style, which lets a cartridge meter obey the commands of either.
constexpr StyleCommands kStyles[] = {
    {Style::Cartridge, Make<CInkMeterCartridge>, QOINK_NARROW_CARTRIDGE_SETUP, QOINK_NARROW_CARTRIDGE_HATCHED},
    {Style::Cartridge, Make<CInkMeterCartridge>, QOINK_CARTRIDGE_SETUP, QOINK_CARTRIDGE_HATCHED},
    {Style::Tank, Make<CInkMeterTank>, QOINK_TANK_SETUP},
    {Style::SizedTank, Make<CInkMeterSizedTank>, QOINK_SIZED_TANK_SETUP, QOINK_SIZED_TANK_HATCHED},
    {Style::Bottle, Make<CInkMeterBottle>, QOINK_BOTTLE_SETUP, QOINK_BOTTLE_HATCHED},
    {Style::WellBar, Make<CInkMeterWellBar>, QOINK_WELL_SETUP, QOINK_WELL_HATCHED, QOINK_WELL_GREYED},
    {Style::Bars, Make<CInkMeterBars>, QOINK_BARS_SETUP, QOINK_GRAYOUT},
    {Style::Bars2, Make<CInkMeterBars2>, QOINK_BARS2_SETUP, QOINK_BARS2_GRAYOUT},
};

const StyleCommands* FindStyleOf(std::uint32_t command)
{
    for (const StyleCommands& style : kStyles) {
        if (style.StateOf(command) != MeterState::Other)
            return &style;
    }
    return nullptr;
}

// The object behind one control. It has no meter before the first set-up command.
class CInkMeterWnd
{
public:
    explicit CInkMeterWnd(HWND window) : m_window(window) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_INKMETER:
            OnCommand(static_cast<std::uint32_t>(wParam), lParam);
            return 0;
        case WM_PAINT:
            // The PaintDC is opened before the meter is tested, because Windows repeats WM_PAINT
            // until the update region has been validated.
            if (const PaintDC paint(m_window); m_meter)
                m_meter->Paint(paint.Get());
            return 0;
        case WM_ENABLE:
            if (m_meter)
                m_meter->Enable(wParam != 0);
            return 0;
        case WM_LBUTTONDOWN:
            if (m_meter && m_meter->ClickCommand() != kNoMeterCommand)
                SendMessageW(GetParent(m_window), WM_COMMAND, LOWORD(m_meter->ClickCommand()),
                             reinterpret_cast<LPARAM>(m_window));
            return 0;
        default:
            return DefWindowProcW(m_window, message, wParam, lParam);
        }
    }

private:
    void OnCommand(std::uint32_t command, LPARAM parameter)
    {
        const StyleCommands* const owner = FindStyleOf(command);
        // A set-up command normally replaces the meter, and a background colour given earlier goes
        // with the old one. QOINK_BARS2_SETUP leaves an existing meter in place: one of its own
        // style is set up again, one of another style only gets the state Other.
        if (owner && command == owner->setUp && (!m_meter || command != QOINK_BARS2_SETUP)) {
            m_meter = owner->make(m_window);
            m_style = owner->style;
        }
        if (m_meter)
            m_meter->Command(command, owner && owner->style == m_style ? owner->StateOf(command) : MeterState::Other,
                             parameter);
    }

    HWND m_window;
    Style m_style{};
    std::unique_ptr<CInkMeter> m_meter;
};

// The window owns its object, through a property, from WM_CREATE to WM_DESTROY.
LRESULT CALLBACK InkMeterProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        std::unique_ptr<CInkMeterWnd> control(new (std::nothrow) CInkMeterWnd(window));
        // The property takes ownership only if SetPropW succeeds. Otherwise the object is freed
        // here, and the window lives on with default handling.
        if (control && SetPropW(window, kObjectProperty, control.get()))
            std::ignore = control.release();
        return 0;
    }
    if (message == WM_DESTROY) {
        // Removing the property first means that messages after WM_DESTROY find no object and go
        // to DefWindowProcW.
        const std::unique_ptr<CInkMeterWnd> control(static_cast<CInkMeterWnd*>(RemovePropW(window, kObjectProperty)));
        return 0;
    }
    if (auto* const control = static_cast<CInkMeterWnd*>(GetPropW(window, kObjectProperty)))
        return control->WindowProc(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void RegisterInkMeterClass(HINSTANCE module)
{
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = InkMeterProc;
    windowClass.cbWndExtra = kWindowExtraBytes;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kInkMeterClassName;
    RegisterClassW(&windowClass);
}

} // namespace kelv
