#pragma once

#include "platform/cstring.h"

#include <vector>

// The records of InkInfo.xml. Every value stays the text of the file.

namespace kelv {

// What identifies the chip of one cartridge.
struct cOneICData
{
    CString Number;
    CString Code;
    CString Color;
    CString IC1;
    CString IC2;
    CString IK1;
};

struct cOneCartridgeCode
{
    CString Number;
    CString Code;
};

struct cOneColorName
{
    CString Number;
    CString Name; // "BK", "CY", ...
};

// The cartridges to buy: code i is the cartridge of colour i.
struct cOneRecommendedInkSet
{
    CString Number;
    std::vector<cOneCartridgeCode> clCartridgeCode;
    std::vector<cOneColorName> clColorName;
};

// The inks of one RID, that is, of one sales variant of the model.
struct cOneInkInfo
{
    CString RID;
    std::vector<cOneICData> clICData;
    CString ICLogo;
    std::vector<cOneRecommendedInkSet> clRecommendedInkSet;
};

// The product code of one maintenance box.
struct cOneMTankInfo
{
    CString Position; // "Left", "Center" or "Right"
    CString Code;
};

// The content of InkInfo.xml.
struct cDependUTMInfo
{
    bool m_bInitialized = false; // The file was loaded, even if it could not be read to its end.
    std::vector<cOneInkInfo> clInkInfo;
    std::vector<cOneMTankInfo> clMTankInfo;
};

} // namespace kelv
