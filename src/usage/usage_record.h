#pragma once

#include "platform/cstring.h"

#include <array>
#include <cstdint>

namespace kelv {

// What the analytics sender reports, and keeps from run to run in the printer's value "KELVLOG". On the wire and in the
// registry the fields are called cd1 to cd10, in this order.
struct GALogInfo
{
    enum class Parsed { Whole = 0, Incomplete = 1, OtherVersion = 2 };

    // The texts of a hit.
    struct Texts
    {
        CString action{};     // The values, separated by commas.
        CString dimensions{}; // "cd1=...&cd2=...", which is also what is stored.
    };

    static constexpr int kFieldCount = 10;

    CString logVersion;
    CString clientId;
    CString osName;
    CString language;
    CString region;
    CString modelId;
    std::array<std::uint32_t, 4> counters{}; // Of the events of kinds 7 to 10.

    // Loads the stored record, or makes a new one.
    void GetInitialLogData();
    // The fields before a missing one are taken all the same.
    Parsed ParseLogData(const CString& text);
    // Takes the stored value of field `index`, from 0; for a fact about the system, the present one instead.
    void SetPrevLogData(const CString& value, int index);
    // Renews all but the counters. The client ID stays only when the reason is another version.
    void SetInitialLogData(Parsed reason);
    // Counts one event.
    void UpdataLogData(std::uint32_t kind);

    Texts MakeGALogData() const;
    // The dimensions as a query holds them.
    CString EncodedDimensions() const;
    static void SaveLogData(const CString& dimensions);
};

} // namespace kelv
