#pragma once
#include <cstdint>
#include <filesystem>

#include "platform/AnalyticsSink.h"

namespace qf {

// Appends each event to a file as one JSON object on one line:
//   {"event": NAME, "params": [{"name": N, "value": V}, ...]}
// in one write, so a crash never leaves half a line behind a whole one. Once the
// file has reached the size limit it becomes the one previous file (FILE.1) and a
// new one starts. Write failures are counted and otherwise ignored.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    static constexpr uintmax_t kDefaultLimit = 5u * 1024 * 1024;

    explicit JsonLinesAnalyticsSink(std::filesystem::path file, uintmax_t limitBytes = kDefaultLimit);

    void logEvent(const std::string& name, const Params& params) override;

    // The text of one event's line, newline included.
    static std::string line(const std::string& name, const Params& params);
    const std::filesystem::path& file() const { return file_; }
    std::filesystem::path previousFile() const;
    int failures() const { return failures_; }

private:
    std::filesystem::path file_;
    uintmax_t limit_;
    int failures_ = 0;
};

}  // namespace qf
