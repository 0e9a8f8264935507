#pragma once
#include <string>

namespace qf::content {

// The running game's interface as one JSON object: "scene", "timeScale",
// "audioPaused" and "objects" (see UiInspector), for scripts and tests.
std::string uiReportJson();
// Writes it safely (engine/core/SafeFile.h), so a reader never sees half a
// report. False with a reason when it could not be written.
bool writeUiReport(const std::string& path, std::string& error);

}  // namespace qf::content
