#include "platform/NotificationService.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace qf {
namespace {

constexpr int kTimeoutMs = 2000;

// A call to the notification service on the session bus; null when there is no
// bus or no service.
// A session bus to talk to: named in the environment or at its usual place. Never
// one started on demand, which would outlive the game.
bool haveSessionBus() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0;
}

GVariant* call(const char* method, GVariant* args, const GVariantType* reply) {
    if (!haveSessionBus()) {
        if (args) g_variant_unref(g_variant_ref_sink(args));
        return nullptr;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error) g_error_free(error);
        if (args) g_variant_unref(g_variant_ref_sink(args));
        return nullptr;
    }
    GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                              "org.freedesktop.Notifications", method, args, reply,
                                              G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(bus);
    return r;
}

}  // namespace

uint32_t DbusNotificationService::notify(const std::string& appName, const std::string& icon,
                                         const std::string& title, const std::string& body) {
    GVariantBuilder actions, hints;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    GVariant* args = g_variant_new("(susssasa{sv}i)", appName.c_str(), 0u, icon.c_str(), title.c_str(), body.c_str(),
                                   &actions, &hints, -1);
    GVariant* r = call("Notify", args, G_VARIANT_TYPE("(u)"));
    if (!r) return 0;
    uint32_t id = 0;
    g_variant_get(r, "(u)", &id);
    g_variant_unref(r);
    return id;
}

bool DbusNotificationService::close(uint32_t serverId) {
    if (serverId == 0) return false;
    GVariant* r = call("CloseNotification", g_variant_new("(u)", serverId), nullptr);
    if (!r) return false;
    g_variant_unref(r);
    return true;
}

}  // namespace qf
