#pragma once

#include <string>
#include <vector>

#include "foundation/LStringLongTemplate.h"
#include "foundation/LTypes.h"

class LProfile;
struct LWebRequest;

// The order form's data for its browser script and the tax pull-down.

// The tax choices of a line, by the business's tax set-up: "Default",
// "None" and the names of the taxes it uses; only "None" without taxes. The
// position is the line's tax index.
void OrderTaxOptionNames(const LProfile* pProfile, std::vector<std::string>* pOut);

// "aItems" (code, description, cost, tax index, measure of every item, by
// code ignoring case; texts percent-encoded), "aItemTax" and the user's
// privilege "nPriviligies".
void AppendOrderScriptData(const LProfile* pProfile, i32 iPrivileges, LStringLong* pOut);

// The plain-text answer of the order pages' script calls: the text after one
// blank, sent within 9 s.
void SendOrderScriptReply(LWebRequest* pRequest, const char* szText);
