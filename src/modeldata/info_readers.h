#pragma once

#include "modeldata/xml_node.h"

// The readers behind CLoadDependXml. Each stops with false at the first fault and keeps what it has read until then.

namespace kelv {

struct cCommonInfo;
struct cDependUTMInfo;

// Reads the children of CommonInfo.xml's "UtilityBaseParam".
bool SetCommonInfoToMember(const XmlNodeList& sections, cCommonInfo& info);

// Reads one "DisplayCondition/Win" element of CommonInfo.xml: the model's constants and tables.
bool SetData_DisplayConditionWin(const XmlNode& win, cCommonInfo& info);

// Reads the children of InkInfo.xml's "InkInfo".
bool SetInkInfoToMember(const XmlNodeList& elements, cDependUTMInfo& info);

} // namespace kelv
