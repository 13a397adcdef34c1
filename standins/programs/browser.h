#pragma once

// A web browser that only notes the addresses that it is given.

#include "standins/state/store.h"

#include <vector>

namespace standin::browser {

// Makes it the machine's handler for http, https and web pages.
void Register();

// Oldest first. The browser is a process of its own, so wait for an address to arrive.
std::vector<CString> OpenedAddresses();

void NoteAddress(const CString& address);

} // namespace standin::browser
