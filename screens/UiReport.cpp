/*
 * Gathers the inspector's interface objects, the scene name, the time scale and the audio state
 * into one ordered JSON document, then passes its text to the safe file writer. Keys keep the
 * order they are added in.
 */
#include "screens/UiReport.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/SafeFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiInspector.h"

namespace qf::content {

std::string uiReportJson() {
    Engine& engine = Engine::current();
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (const UiObjectInfo& o : UiInspector::objects()) {
        nlohmann::ordered_json j = {{"path", o.path}, {"name", o.name}, {"kind", o.kind}};
        // An optional field that is unset is left out rather than written as null, and "focused"
        // appears only when true, so a reader must test for the key.
        if (o.text) j["text"] = *o.text;
        if (o.interactable) j["interactable"] = *o.interactable;
        if (o.focused) j["focused"] = true;
        if (o.fill) j["fill"] = *o.fill;
        if (o.value) j["value"] = *o.value;
        objects.push_back(std::move(j));
    }
    nlohmann::ordered_json doc = {{"scene", engine.activeScene() ? engine.activeScene()->name() : ""},
                          {"timeScale", engine.time().timeScale},
                          {"audioPaused", AudioListener::paused()},
                          {"objects", std::move(objects)}};
    if (const Renderer* r = engine.module<Renderer>()) doc["renderTier"] = r->qualityTier();
    // Texts come from the profile and the network: replace bad UTF-8 instead of throwing.
    return doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

bool writeUiReport(const std::string& path, std::string& error) {
    // An empty string means success, and any earlier text in error is overwritten.
    error = writeFileSafely(path, uiReportJson());
    return error.empty();
}

}  // namespace qf::content
