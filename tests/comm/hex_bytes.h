#pragma once

#include "platform/byte_reader.h"

#include <string>

namespace rig {

// The bytes that pairs of hexadecimal digits spell; blanks are ignored.
inline kelv::Bytes Hex(std::string digits)
{
    std::erase(digits, ' ');
    kelv::Bytes bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace rig
