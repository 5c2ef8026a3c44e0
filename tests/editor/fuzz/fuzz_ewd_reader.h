#pragma once

#include <cstddef>
#include <cstdint>

namespace yz::editor::fuzz {

// The password of the protected seed, so mutated files that still pass the
// password check reach the container parser behind it.
inline constexpr char seedPassword[] = "砚舟-fuzz";

// Reads the input without a password and, when asked, with the seed
// password (each protected attempt costs an Argon2 run). Aborts when a
// result breaks the reader's promises, so the fuzzer reports it. True when
// a read gave a document.
bool readEwd(const uint8_t* data, size_t size, bool withPassword);

} // namespace yz::editor::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
