#pragma once

namespace kelv {

// Whether Windows reports a connection to the internet.
bool IsInternetConnected();

} // namespace kelv
