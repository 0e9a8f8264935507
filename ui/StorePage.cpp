/*
 * Rereads the asset file on each call to build the address; a missing file, bad JSON or absent key
 * becomes an empty string, which stops the opening.
 */
#include "ui/StorePage.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/AppServices.h"
#include "platform/AssetRoot.h"

std::string StorePage::url() {
    std::ifstream in(qf::AssetRoot::file("menu.json"), std::ios::binary);
    if (!in) return {};
    // With exceptions off, malformed JSON gives a discarded value instead of throwing.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("storePage") || !j["storePage"].is_string()) return {};
    std::string page = j["storePage"].get<std::string>();
    if (page.empty()) return {};
    return page + "?id=" + qf::AppServices::current().applicationIdentifier();
}

bool StorePage::open() {
    std::string u = url();
    return !u.empty() && qf::AppServices::current().openUrl(u);
}
