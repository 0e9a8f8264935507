// The desktop notification service spoken to over a private session bus, with a
// small notification server of the test's own on the other end.
#include <gtest/gtest.h>
#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/NotificationService.h"

namespace {

// GDBus checks incoming calls and outgoing replies against this description. The argument types
// must therefore agree with the format strings in onCall: eight inputs and one id out for Notify,
// one id in and nothing out for CloseNotification.
const char* kIntrospection =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "</interface></node>";

// Owns org.freedesktop.Notifications on the bus and records what it is asked.
class FakeNotificationServer {
public:
    struct Shown {
        std::string app, title, body;
    };
    // Guards the fields below, which the server thread writes and the test thread reads.
    std::mutex lock;
    std::vector<Shown> shown;
    std::vector<uint32_t> closed;
    bool ready = false;  // the bus name is ours (or the bus could not be reached)

    // Returns once the server thread has its name on the bus or has given up: on
    // that event, not after a guessed while.
    FakeNotificationServer() {
        // A context of its own lets the server handle calls on its own thread while the test
        // thread is blocked in a call to it.
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] { run(); });
        std::unique_lock<std::mutex> g(lock);
        // Waiting on the flag covers both a spurious wake-up and a server that was done before the
        // wait began.
        readyChanged_.wait(g, [this] { return started_; });
    }
    ~FakeNotificationServer() {
        g_main_loop_quit(loop_);
        // run() uses the loop and the context until it returns, so the join has to come before
        // both are released.
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

private:
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* params, GDBusMethodInvocation* call, gpointer self) {
        auto* s = static_cast<FakeNotificationServer*>(self);
        std::lock_guard<std::mutex> g(s->lock);
        if (std::string(method) == "Notify") {
            const gchar *app, *icon, *title, *body;
            guint32 replaces;
            // "&s" yields pointers into params without copying, so nothing is freed here and the
            // strings are copied into Shown. The null arguments skip the actions, hints and
            // timeout.
            g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &title, &body, nullptr, nullptr,
                          nullptr);
            s->shown.push_back({app, title, body});
            // The entry is already stored, so the first notification gets 40 + 1 = 41, an id
            // distinct from the 0 that stands for failure.
            g_dbus_method_invocation_return_value(call, g_variant_new("(u)", guint32(40 + s->shown.size())));
        } else {
            guint32 id;
            g_variant_get(params, "(u)", &id);
            s->closed.push_back(id);
            // CloseNotification has no output, so the reply is empty; it is still sent, because
            // the caller waits for it.
            g_dbus_method_invocation_return_value(call, nullptr);
        }
    }
    void run() {
        // Must precede the registration below: GDBus delivers method calls to the context that is
        // the thread's default when the object is registered.
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        // Opens a separate connection instead of the process-wide shared one, so server and client
        // meet as two peers on the bus.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (bus) {
            GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
            static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
            // The object is registered before the name is requested, so whoever finds the name on
            // the bus also finds something that answers.
            g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable,
                                              this, nullptr, nullptr);
            // G_MAXINT turns the call's timeout off, so a slow bus delays the test and does not
            // fail it.
            GVariant* r = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, G_MAXINT, nullptr, nullptr);
            if (r) g_variant_unref(r);
            // Signalled before the loop runs; a call arriving in between waits in the context
            // until the loop picks it up.
            signalStarted(r != nullptr);
            g_main_loop_run(loop_);
            g_dbus_node_info_unref(info);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        } else {
            if (error) g_error_free(error);
            // The constructor waits for this in the failing case too, and without it would block
            // forever.
            signalStarted(false);
        }
        g_main_context_pop_thread_default(context_);
    }
    void signalStarted(bool named) {
        {
            // Changing the flag under the lock keeps the waiter from missing it between testing
            // the flag and going to sleep. The lock is released before notifying, so the woken
            // thread can take it.
            std::lock_guard<std::mutex> g(lock);
            ready = named;
            started_ = true;
        }
        readyChanged_.notify_all();
    }
    GMainContext* context_;
    GMainLoop* loop_;
    std::condition_variable readyChanged_;
    bool started_ = false;
    std::thread thread_;
};

TEST(NotificationBus, RemindersAreShownAndClosedThroughTheSessionsService) {
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    // Starts the private bus and points DBUS_SESSION_BUS_ADDRESS at it, which is where the server
    // reads its address; it therefore comes before the service and the server. The inner scope
    // ends both before the bus is taken down.
    g_test_dbus_up(bus);
    {
        qf::DbusNotificationService service;
        // No server yet: nothing shown, no id.
        EXPECT_EQ(service.notify("Quillfarrow", "", "CLAIM REWARD!", "YOUR DAILY REWARD IS READY!"), 0u);
        FakeNotificationServer server;
        ASSERT_TRUE(server.ready);
        uint32_t id = service.notify("Quillfarrow", "", "CLAIM REWARD!", "YOUR DAILY REWARD IS READY!");
        EXPECT_EQ(id, 41u);
        EXPECT_TRUE(service.close(id));
        // Taken only after notify() and close() have returned: onCall needs the same lock to
        // answer them, so holding it earlier would leave both sides waiting.
        std::lock_guard<std::mutex> g(server.lock);
        ASSERT_EQ(server.shown.size(), 1u);
        EXPECT_EQ(server.shown[0].app, "Quillfarrow");
        EXPECT_EQ(server.shown[0].title, "CLAIM REWARD!");
        EXPECT_EQ(server.shown[0].body, "YOUR DAILY REWARD IS READY!");
        EXPECT_EQ(server.closed, std::vector<uint32_t>{41});
    }
    g_test_dbus_down(bus);
    g_object_unref(bus);
}

}  // namespace
