#include "platform/JsonLinesAnalyticsSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/SafeFile.h"

namespace qf {

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path file, uintmax_t limitBytes)
    : file_(std::move(file)), limit_(limitBytes) {}

std::filesystem::path JsonLinesAnalyticsSink::previousFile() const {
    std::filesystem::path p = file_;
    p += ".1";
    return p;
}

namespace {

// A JSON string; text that is not valid UTF-8 gets replacement characters instead of being lost.
std::string quoted(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string JsonLinesAnalyticsSink::line(const std::string& name, const Params& params) {
    // Parameters are an array of pairs, which keeps their order and any repeated names.
    std::string out = "{\"event\": " + quoted(name) + ", \"params\": [";
    for (size_t i = 0; i < params.size(); ++i) {
        if (i) out += ", ";
        out += "{\"name\": " + quoted(params[i].first) + ", \"value\": " + quoted(params[i].second) + "}";
    }
    return out + "]}\n";
}

void JsonLinesAnalyticsSink::logEvent(const std::string& name, const Params& params) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(file_, ec);
    if (!ec && size >= limit_) {
        std::filesystem::rename(file_, previousFile(), ec);
        if (ec) ++failures_;
    }
    const std::string text = line(name, params);
    // Never a pipe or a device: those would stall the game at its first event.
    int fd = openRegularForAppend(file_);
    if (fd < 0) {
        ++failures_;
        return;
    }
    ssize_t n;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n != ssize_t(text.size())) ++failures_;
    if (::close(fd) != 0) ++failures_;
}

}  // namespace qf
