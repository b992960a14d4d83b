#pragma once
// A quick pass over CBOR bytes before decoding: refuses nesting deeper than we ever write and
// lengths longer than the data, so a damaged file cannot exhaust the stack or memory.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

constexpr size_t kMaxCborDepth = 256;

// True when the bytes hold one well-shaped CBOR item; otherwise why not.
bool checkCborShape(const std::vector<uint8_t>& bytes, std::string& why);

}  // namespace eng
