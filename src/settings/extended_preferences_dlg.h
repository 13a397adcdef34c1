#pragma once

#include "settings/preferences_dlg.h"

namespace kelv {

class CNestLog;

// The preferences of a large-format printer, or of one with online ordering. They add the ordering pop-up, offers, the
// machine's consent to usage information, and the way to the marketing consent.
class CKelvEnvDlg2 : public CKelvEnvDlg
{
public:
    explicit CKelvEnvDlg2(const PreferencesRequest& request);

private:
    // A choice that the user can change only once it has been made for the first time.
    struct Choice
    {
        bool isMade = false;
        bool isOn = false;
    };

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog() override;
    bool OnCommand(int id) override;
    void UpdateControls(Transfer transfer) override;
    HelpMap MakeHelpMap() const override;
    void GetFromReg(CRegistry& key) override;
    void SetToReg(CRegistry& key) override;

    void InitOrderingBoxes(const CNestLog& log);
    void InitMarketingButton() const;
    bool ReadOrderPopup(CRegistry& key) const;
    void ReadOffers(CRegistry& key, bool hasNotice, const CNestLog& log);
    void ReadUsage(CRegistry& key, bool hasNotice, const CNestLog& log);
    void WriteOffers(CRegistry& key) const;
    bool HasShopCheck() const;

    bool m_hasOrderingKey = false; // Without it, the first and the third of these are neither shown nor stored.
    bool m_orderPopup = false;
    Choice m_offers;
    Choice m_usage;
    bool m_shopCheck = true;
};

} // namespace kelv
