#pragma once

#include "comm/qb_api.h"

#include <optional>

namespace kelv {

/// What selecting or opening a channel came to. The values travel in window
/// messages and trace lines.
enum class ChannelResult : int { Error = -1, No = 0, Yes = 1 };

/// One channel to one printer: picked from the channels on offer, then opened.
/// The destructor does not close it.
class CQbApiChannel : public CQbApi
{
public:
    /// A `channel` other than QBCH_NONE is selected at once, for commands.
    CQbApiChannel(NameMode mode, const CString& name, std::uint32_t channel = QBCH_NONE);

    /// The number at `index` of kStatusChannels; QBCH_NONE outside the table.
    static std::uint32_t EnumStatusChannel(int index);

    /// Yes when the printer offers `channel` with all of `modeBits`. Error while
    /// a channel is open, and when the list of channels cannot be had.
    ChannelResult SelectChannel(std::uint32_t channel, std::uint16_t modeBits);
    /// Opens the selected channel. The module's answer, above 0 when open; 0 when
    /// nothing is selected.
    int OpenChannel();
    /// Does nothing when no channel is open.
    void CloseChannel();
    /// Cancels a pending receive first.
    void CancelAndCloseChannel();
    /// QBSetOption on the open channel. The communication service does not offer
    /// it.
    int SetOption(int option, std::span<std::uint8_t> value);

    bool IsSelected() const { return SelectedChannel().number != QBCH_NONE; }
    /// All zero when nothing is selected.
    QbChannelEntry SelectedChannel() const { return m_selected; }
    bool IsOpen() const { return m_hChannel > 0; }
    /// Negative when no channel is open.
    int ChannelHandle() const { return m_hChannel; }

    NameMode GetNameMode() const { return m_nameMode; }
    /// Null when the layer was not ready at construction.
    const wchar_t* Name() const { return m_name ? m_name->GetString() : nullptr; }

private:
    static constexpr int kNoChannel = -1;

    bool QueryChannelList();

    NameMode m_nameMode;
    std::optional<CString> m_name;
    // An owner looks at these two while its worker thread selects and opens.
    std::atomic<QbChannelEntry> m_selected;
    std::atomic<int> m_hChannel = kNoChannel;
};

} // namespace kelv
