#pragma once

#include "warnings/check_loop.h"

namespace kelv {

// The check of the ink cartridges. The country decides only for a model that says so; otherwise the printer does.
class CCsicWaitDialog final : public GenuineCheckLoop
{
public:
    CCsicWaitDialog();

private:
    std::optional<Finding> Judge(const CsicStatusCheck& check, const CNestLog& log) override;
};

// The check of the maintenance boxes. It always goes by the country, and warns of nothing when that is unknown.
class CMBoxWaitDialog final : public GenuineCheckLoop
{
public:
    CMBoxWaitDialog();

private:
    std::optional<Finding> Judge(const CsicStatusCheck& check, const CNestLog& log) override;
};

} // namespace kelv
