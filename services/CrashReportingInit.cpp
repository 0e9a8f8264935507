/*
 * Starts crash reporting on a worker thread while play goes on. The worker writes a flag in this
 * component, so both onDestroy() and the destructor join it before the memory goes away.
 */
#include "services/CrashReportingInit.h"

#include "engine/core/Engine.h"
#include "platform/AppServices.h"
#include "platform/CrashReporter.h"

CrashReportingInit::~CrashReportingInit() { waitForCheck(); }

void CrashReportingInit::onWake() {
    if (!instance) instance = this;
    // A second start-up component stays; it only keeps the first one's object.
    qf::Engine::current().keepAcrossLoads(instance->object());
    isInitialized = false;
    // Directory and flag are copied here, so the worker never reads the static settings.
    std::filesystem::path dir = reportDirectory.empty()
                                    ? qf::AppServices::current().dataDirectory() / "crash-reports"
                                    : reportDirectory;
    bool force = evenUnderSanitizers;
    qf::CrashReporter::useAlternateStack();
    // Assigning to a std::thread that is still joinable ends the program, so an earlier worker is
    // joined first.
    waitForCheck();
    check_ = std::thread([this, dir, force] {
        if (qf::CrashReporter::checkDependenciesNow(dir) != 0) return;  // reporting stays off; play goes on
        if (qf::CrashReporter::install(dir, qf::CrashReporter::kKeep, force)) isInitialized = true;
    });
}

void CrashReportingInit::onDestroy() { waitForCheck(); }

void CrashReportingInit::waitForCheck() {
    if (check_.joinable()) check_.join();
}
