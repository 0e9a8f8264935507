// The rich-text parser takes any text: it never fails, and what it strips is
// never longer than what it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    qf::TextRun base;
    size_t total = 0;
    for (const auto& run : qf::RichText::parse(text, base, 1.5f)) total += run.text.size();
    if (total > text.size()) std::abort();
    if (qf::RichText::strip(text).size() > text.size()) std::abort();
    return 0;
}
