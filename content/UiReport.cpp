/*
 * Describes the current UI objects, scene, time scale and audio pause as indented JSON, and writes
 * that text to a file. The write goes to a temporary file first and is renamed over the target
 * only when complete.
 */
#include "content/UiReport.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiInspector.h"

namespace qf::content {

std::string uiReportJson() {
    Engine& engine = Engine::current();
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const UiObjectInfo& o : UiInspector::objects()) {
        nlohmann::ordered_json j = {{"path", o.path}, {"name", o.name}, {"kind", o.kind}};
        // Optional properties are left out when absent, so a missing fill differs from a fill of
        // 0.
        if (o.text) j["text"] = *o.text;
        if (o.interactable) j["interactable"] = *o.interactable;
        if (o.fill) j["fill"] = *o.fill;
        if (o.value) j["value"] = *o.value;
        objects.push_back(std::move(j));
    }
    nlohmann::ordered_json doc = {{"scene", engine.activeScene() ? engine.activeScene()->name() : ""},
                          {"timeScale", engine.time().timeScale},
                          {"audioPaused", AudioListener::paused()},
                          {"objects", std::move(objects)}};
    // Texts come from the profile and the network: replace bad UTF-8 instead of throwing.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool writeUiReport(const std::string& path, std::string& error) {
    const std::string text = uiReportJson();
    // Two runs writing the same report never share a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes can fail as late as the flush, for instance on a full disk. An earlier short
    // write still counts as failure.
    ok = std::fflush(f) == 0 && ok;
    if (!ok) error = std::strerror(errno);
    // Closes on every path, but keeps the first error if one is already set.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    std::error_code ec;
    if (ok) {
        // The temporary file lies beside the target, so the rename replaces the old report in one
        // step.
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            ok = false;
            error = ec.message();
        }
    }
    // The result of this removal is ignored; error already tells why the write failed.
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

}  // namespace qf::content
