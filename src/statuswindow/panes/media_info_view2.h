#pragma once

#include "platform/byte_reader.h"
#include "status/status_record.h"
#include "statuswindow/panes/view_base.h"
#include "ui/picture_ctrl.h"

#include <array>

namespace kelv {

// The paper of a printer that reports up to three sources: a group of controls for each. It shares the band of the
// maintenance-box pane, which drives it.
class CMediaInfoView2 : public CViewBase
{
public:
    static constexpr int kFirstDisplayVersion = 2;

    // For a model with an earlier paper display it binds nothing, and the pane then does nothing.
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;

    // Shows the name that the user gave to the paper of a source, from the printer's reply. Ignores a reply that is
    // shorter than it says.
    void SetUserMediaName(int index, ByteSpan reply) const;

private:
    void EnableItemGroup(std::size_t index, bool enable) const;
    void ShowItemGroup(std::size_t index, bool show) const;
    void SetItemGroupViewOfStatus(std::size_t index, const CPrinterStatus& status);
    void ResetItemGroups();

    std::array<CPictureCtrl, kMaxPaperSources> m_pictures;
    bool m_MediaInfoShow = false; // The last status described the sources.
    // How many sources the last status that was shown counted; none after a reset.
    std::size_t m_groupCount = 0;
};

} // namespace kelv
